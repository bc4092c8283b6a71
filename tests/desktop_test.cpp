// The desktop files: the menu entry passes the freedesktop validator, it opens the MIME types
// that the type file gives to *.ch8 and *.8o under Automatic, the AppStream metadata passes its validator
// and names them, and `cmake --install` puts everything where a desktop looks.
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/png_file.h"
#include "tests/support/process.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

// The entry, the type file and the metadata as the build makes them from desktop/*.in.
const fs::path kDesktopDir = fs::path(PIXELWREN_BINARY_DIR) / "desktop";

// A command's standard output and standard error together, and its status.
struct Command {
  int status = -1;
  std::string output;
};

Command RunTogether(const std::vector<std::string>& argv) {
  const fs::path dir = TestFolder(" commands");
  const ProcessResult r = RunCommand(argv, dir);
  return {r.status, r.out + r.err};
}

// The value of `Key=` in the [Desktop Entry] group.
std::string EntryValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  const std::regex line("(^|\n)" + key + "=([^\n]*)");
  return std::regex_search(entry, m, line) ? m[2].str() : std::string();
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
  const Command c = RunTogether({"desktop-file-validate", (kDesktopDir / "pixelwren.desktop").string()});
  // The validator prints errors, warnings and hints alike with status 0 for some of them.
  EXPECT_EQ(c.status, 0) << c.output;
  EXPECT_EQ(c.output, "");
}

// Each `<mime-type type="...">` of the type file, with its globs.
std::vector<std::pair<std::string, std::vector<std::string>>> DeclaredTypes(const std::string& types) {
  std::vector<std::pair<std::string, std::vector<std::string>>> declared;
  const std::regex block("<mime-type type=\"([^\"]+)\">([\\s\\S]*?)</mime-type>"), glob("<glob pattern=\"([^\"]+)\"/>");
  for (std::sregex_iterator it(types.begin(), types.end(), block), end; it != end; ++it) {
    const std::string body = (*it)[2].str();
    std::vector<std::string> globs;
    for (std::sregex_iterator g(body.begin(), body.end(), glob); g != end; ++g) globs.push_back((*g)[1].str());
    declared.push_back({(*it)[1].str(), globs});
  }
  return declared;
}

TEST(DesktopEntry, OpensTheTypesOfTheTypeFile) {
  const std::string entry = ReadAll(kDesktopDir / "pixelwren.desktop");
  const std::string types = ReadAll(kDesktopDir / "pixelwren.xml");
  // A file opened from the file manager runs under the machine the database gives it.
  EXPECT_EQ(EntryValue(entry, "Exec"), "pixelwren --machine auto %f");
  EXPECT_EQ(EntryValue(entry, "Icon"), "pixelwren");

  // The entry opens exactly the types the type file declares, *.ch8 among them.
  const auto declared = DeclaredTypes(types);
  ASSERT_FALSE(declared.empty()) << types;
  EXPECT_EQ(declared.front(), (std::pair<std::string, std::vector<std::string>>{"application/x-chip8-rom", {"*.ch8"}}));
  // Octo's sources too, which the window assembles and runs; a text editor opens them as well.
  EXPECT_NE(types.find("<mime-type type=\"text/x-octo\">"), std::string::npos) << types;
  EXPECT_TRUE(std::regex_search(types, std::regex("text/x-octo\">[^/]*<comment>[^<]*</comment>\\s*"
                                                  "<sub-class-of type=\"text/plain\"/>[\\s\\S]*?\\*\\.8o")))
      << types;
  std::string list;
  for (const auto& [type, globs] : declared) {
    EXPECT_FALSE(globs.empty()) << type;
    list += type + ";";
  }
  EXPECT_EQ(EntryValue(entry, "MimeType"), list);
}

const fs::path kMetainfo = kDesktopDir / "org.pixelwren.Pixelwren.metainfo.xml";

TEST(AppStream, PassesAppstreamcliValidate) {
  if (RunTogether({"sh", "-c", "command -v appstreamcli"}).status != 0) GTEST_SKIP() << "no appstreamcli here";
  const Command c = RunTogether({"appstreamcli", "validate", "--no-net", "--explain", kMetainfo.string()});
  EXPECT_EQ(c.status, 0) << c.output;
  // Warnings and infos leave the status 0: none is wanted either.
  EXPECT_EQ(("\n" + c.output).find("\nW: "), std::string::npos) << c.output;
  EXPECT_EQ(("\n" + c.output).find("\nI: "), std::string::npos) << c.output;
  EXPECT_NE(c.output.find("Validation was successful"), std::string::npos) << c.output;
}

TEST(AppStream, NamesTheEntryTheTypeTheProgramsAndThisVersion) {
  const std::string info = ReadAll(kMetainfo);
  EXPECT_NE(info.find("<launchable type=\"desktop-id\">pixelwren.desktop</launchable>"), std::string::npos);
  const auto declared = DeclaredTypes(ReadAll(kDesktopDir / "pixelwren.xml"));
  ASSERT_FALSE(declared.empty());
  for (const auto& [type, globs] : declared) {
    EXPECT_NE(info.find("<mediatype>" + type + "</mediatype>"), std::string::npos) << type;
  }
  for (const char* program : {"pixelwren", "pixelwren-asm"}) {
    EXPECT_NE(info.find(std::string("<binary>") + program + "</binary>"), std::string::npos) << program;
  }
  // The newest release, the first listed, is the one built.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("<release version=\"([^\"]*)\"")));
  EXPECT_EQ(m[1].str(), PIXELWREN_VERSION);
}

TEST(Install, PutsEntryTypeIconsAndBinaryInPlace) {
  const fs::path prefix = TestFolder(" install prefix", /*fresh=*/true);
  const Command c = RunTogether({PIXELWREN_CMAKE_COMMAND, "--install", PIXELWREN_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(c.status, 0) << c.output;

  const fs::path share = prefix / "share";
  EXPECT_EQ(ReadAll(share / "applications" / "pixelwren.desktop"), ReadAll(kDesktopDir / "pixelwren.desktop"));
  EXPECT_EQ(ReadAll(share / "mime" / "packages" / "pixelwren.xml"), ReadAll(kDesktopDir / "pixelwren.xml"));
  EXPECT_NE(ReadAll(share / "icons/hicolor/scalable/apps/pixelwren.svg").find("<svg"), std::string::npos);
  for (std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const PngPicture icon = ReadPng((share / "icons/hicolor" / folder / "apps/pixelwren.png").string());
    EXPECT_TRUE(icon.ok()) << folder << ": " << icon.error;
    EXPECT_EQ(icon.width, int(size)) << folder;
    EXPECT_EQ(icon.height, int(size)) << folder;
  }
  EXPECT_EQ(ReadAll(share / "metainfo" / "org.pixelwren.Pixelwren.metainfo.xml"), ReadAll(kMetainfo));
  // The manual pages, compressed, and the bash completion, as the build made them.
  const fs::path manual = fs::path(PIXELWREN_BINARY_DIR) / "manual";
  const Command page = RunTogether({"gzip", "-dc", (share / "man/man1/pixelwren.1.gz").string()});
  EXPECT_EQ(page.status, 0) << page.output;
  EXPECT_EQ(page.output, ReadAll(manual / "pixelwren.1"));
  const Command asmPage = RunTogether({"gzip", "-dc", (share / "man/man1/pixelwren-asm.1.gz").string()});
  EXPECT_EQ(asmPage.status, 0) << asmPage.output;
  EXPECT_EQ(asmPage.output, ReadAll(fs::path(PIXELWREN_SOURCE_DIR) / "tools/asm/pixelwren-asm.1"));
  EXPECT_EQ(ReadAll(share / "bash-completion/completions/pixelwren"), ReadAll(manual / "pixelwren"));
  // pixelwren-window, which pixelwren becomes for the window (in a build with it), has the same page.
  const fs::path windowPage = share / "man/man1/pixelwren-window.1.gz";
  if (fs::exists(prefix / "bin" / "pixelwren-window")) {
    EXPECT_EQ(fs::read_symlink(windowPage), "pixelwren.1.gz");
  } else {
    EXPECT_FALSE(fs::exists(fs::symlink_status(windowPage)));
  }
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "pixelwren-asm"));
  const fs::path binary = prefix / "bin" / "pixelwren";
  ASSERT_TRUE(fs::is_regular_file(binary));
  const Command version = RunTogether({binary.string(), "--version"});
  EXPECT_EQ(version.status, 0) << version.output;
  EXPECT_EQ(version.output.rfind("pixelwren ", 0), 0u) << version.output;
  // The notice of the ROM facts the program carries goes with it, and --version names it.
  const std::string notice = "share/doc/pixelwren/chip8-database/LICENSE.md";
  EXPECT_EQ(ReadAll(prefix / notice), ReadAll(fs::path(PIXELWREN_SOURCE_DIR) / "data/chip8-database/LICENSE.md"));
  EXPECT_NE(ReadAll(prefix / notice).find("MIT license"), std::string::npos);
  EXPECT_EQ(ReadAll(share / "doc/pixelwren/README.md"), ReadAll(fs::path(PIXELWREN_SOURCE_DIR) / "README.md"));
  EXPECT_NE(version.output.find("CHIP-8 database"), std::string::npos) << version.output;
  EXPECT_NE(version.output.find("MIT licence: "), std::string::npos) << version.output;
  EXPECT_NE(version.output.find(notice), std::string::npos) << version.output;
}

}  // namespace
}  // namespace pw::test
