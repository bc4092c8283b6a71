// The test's own files: a temporary folder for each test, in a folder of the test process.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pw::test {

// The running test's own temporary folder (its suite and name, then suffix), created; emptied
// first when fresh. Every test process has a folder of its own, removed when it ends, so that
// test runs side by side (two builds, two checkouts) never write into each other's files.
std::filesystem::path TestFolder(const std::string& suffix = "", bool fresh = false);
// A file under the test's temporary folder holding the bytes; returns its path.
std::string TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
// The whole content of a file, or "" (no bytes) when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace pw::test
