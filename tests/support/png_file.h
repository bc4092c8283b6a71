// Reading a PNG back for the tests, through libpng: the picture a screenshot holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pw::test {

struct PngPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, rows from the top
  std::string error;               // why the file could not be read; empty when it was
  bool ok() const { return error.empty(); }
  std::uint32_t at(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

PngPicture ReadPng(const std::string& path);

}  // namespace pw::test
