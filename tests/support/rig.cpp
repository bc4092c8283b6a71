#include "tests/support/rig.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Every test process has a folder of its own, removed when it ends, so that test runs side by
// side (two builds, two checkouts) never write into each other's files.
const std::filesystem::path& ProcessFolder() {
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / "pixelwren-tests" / std::to_string(::getpid());
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

}  // namespace

Rig& Rig::Program(const std::vector<std::uint8_t>& bytes) {
  host.AtCall(0, [this, bytes] { std::copy(bytes.begin(), bytes.end(), m.Memory.begin() + kProgramStart); });
  host.At(0, Kind::Reset);
  return *this;
}

void Rig::Run(std::uint64_t instructions) {
  host.SetMaxInstructions(instructions);
  host.Run();
}

std::filesystem::path Rig::TestFolder(const std::string& suffix, bool fresh) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      ProcessFolder() / (std::string(info->test_suite_name()) + "." + info->name() + suffix);
  if (fresh) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Rig::TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = TestFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

bool Lit(Machine& m, int c, int r) {
  const int s = m.ExtendedScreen ? 2 : 4;
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  return m.host.Picture1().ReadPixel(1 + s * c, s * r) == on;
}

std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h) {
  const Colour on = MakeColour(0, 200, 255);
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const Colour c = s.ReadPixel(x, y);
      out += c == on ? '#' : c == 0 ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

}  // namespace pw::test
