// The desktop files: the menu entry passes the freedesktop validator, it opens the MIME type
// that the type file gives to *.ch8, and `cmake --install` puts everything where a desktop looks.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kDesktopDir = fs::path(PIXELWREN_SOURCE_DIR) / "desktop";

struct Command {
  int status = -1;
  std::string output;  // standard output and standard error together
};

Command RunCommand(const std::string& line) {
  Command result;
  FILE* pipe = popen((line + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 512> chunk{};
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
  result.status = pclose(pipe);
  return result;
}

std::string Quoted(const fs::path& p) {
  std::string q(1, '\'');
  q += p.string();
  q += '\'';
  return q;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of `Key=` in the [Desktop Entry] group.
std::string EntryValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  const std::regex line("(^|\n)" + key + "=([^\n]*)");
  return std::regex_search(entry, m, line) ? m[2].str() : std::string();
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
  const Command c = RunCommand("desktop-file-validate " + Quoted(kDesktopDir / "pixelwren.desktop"));
  // The validator prints errors, warnings and hints alike with status 0 for some of them.
  EXPECT_EQ(c.status, 0) << c.output;
  EXPECT_EQ(c.output, "");
}

TEST(DesktopEntry, OpensTheTypeOfCh8Files) {
  const std::string entry = ReadText(kDesktopDir / "pixelwren.desktop");
  const std::string types = ReadText(kDesktopDir / "pixelwren.xml");
  EXPECT_EQ(EntryValue(entry, "Exec"), "pixelwren %f");
  EXPECT_EQ(EntryValue(entry, "Icon"), "pixelwren");

  const std::string mime = EntryValue(entry, "MimeType");
  ASSERT_EQ(mime, "application/x-chip8-rom;");
  const std::regex declared("<mime-type type=\"application/x-chip8-rom\">[\\s\\S]*?<glob pattern=\"\\*\\.ch8\"/>"
                            "[\\s\\S]*?</mime-type>");
  EXPECT_TRUE(std::regex_search(types, declared)) << types;
}

// Width and height from a PNG's header chunk, or 0 x 0 when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& p) {
  const std::string b = ReadText(p);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&b](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(Install, PutsEntryTypeIconsAndBinaryInPlace) {
  const fs::path prefix =
      fs::temp_directory_path() / "pixelwren-tests" / ("install-prefix-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  const Command c = RunCommand(Quoted(PIXELWREN_CMAKE_COMMAND) + " --install " + Quoted(PIXELWREN_BINARY_DIR) +
                               " --prefix " + Quoted(prefix));
  ASSERT_EQ(c.status, 0) << c.output;

  const fs::path share = prefix / "share";
  EXPECT_EQ(ReadText(share / "applications" / "pixelwren.desktop"), ReadText(kDesktopDir / "pixelwren.desktop"));
  EXPECT_EQ(ReadText(share / "mime" / "packages" / "pixelwren.xml"), ReadText(kDesktopDir / "pixelwren.xml"));
  EXPECT_NE(ReadText(share / "icons/hicolor/scalable/apps/pixelwren.svg").find("<svg"), std::string::npos);
  for (std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(share / "icons/hicolor" / folder / "apps/pixelwren.png"), std::make_pair(size, size))
        << folder;
  }
  const fs::path binary = prefix / "bin" / "pixelwren";
  ASSERT_TRUE(fs::is_regular_file(binary));
  const Command version = RunCommand(Quoted(binary) + " --version");
  EXPECT_EQ(version.status, 0) << version.output;
  EXPECT_EQ(version.output.rfind("pixelwren ", 0), 0u) << version.output;
  fs::remove_all(prefix);
}

}  // namespace
