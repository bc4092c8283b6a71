// Octo's published samples (tests/data/octo, MIT) through the assembler, and pixelwren-asm with a
// .8o source: its bytes, its symbol file, its messages with the source line, --machine, --help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "romdb/rom_choice.h"
#include "romdb/rom_database.h"
#include "romdb/sha1.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/forms.h"
#include "tools/asm/octo/octo.h"
#include "tools/asm/symbols.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSamples = fs::path(PIXELWREN_SOURCE_DIR) / "tests/data/octo";

std::vector<fs::path> Samples() {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(kSamples)) {
    if (e.path().extension() == ".8o") found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(OctoSamples, EverySampleAssemblesAndItsListingAndSymbolsComeBackTheSame) {
  const std::vector<fs::path> samples = Samples();
  ASSERT_FALSE(samples.empty());
  for (const fs::path& path : samples) {
    SCOPED_TRACE(path.string());
    asm_::Program p;
    try {
      p = asm_::AssembleOcto(ReadAll(path));
    } catch (const asm_::AssemblyError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ASSERT_FALSE(p.bytes.empty());
    ASSERT_NE(p.machines, 0u) << "no machine has every instruction";
    // The listing by the instructions of a machine that runs it assembles to the same bytes.
    const unsigned machine = p.machines & asm_::kOnChip8   ? asm_::kOnChip8
                             : p.machines & asm_::kOnSchip ? asm_::kOnSchip
                                                           : asm_::kOnXoChip;
    EXPECT_EQ(asm_::Assemble(asm_::DisassembleProgram(p.bytes, {}, machine)), p.bytes);
    // Its symbol file reads back as what it holds.
    const asm_::SymbolFile symbols = asm_::ReadSymbolFile(asm_::SymbolFileText(p));
    EXPECT_TRUE(symbols.errors.empty()) << symbols.errors.front().message;
    EXPECT_EQ(symbols.names, p.names);
    EXPECT_EQ(symbols.breakpoints, p.breakpoints);
    EXPECT_EQ(symbols.lines, p.lines);
    EXPECT_EQ(symbols.monitors.size(), p.monitors.size());
  }
}

TEST(OctoSamples, SamplesKeepWhatTheirSourcesSay) {
  // testnext.8o: the :next labels name the second bytes of "va += 1" and "vb += 1".
  const asm_::Program next = asm_::AssembleOcto(ReadAll(kSamples / "tests/testnext.8o"));
  EXPECT_EQ(Bytes(next.bytes.begin(), next.bytes.begin() + 6), (Bytes{0x12, 0x22, 0x60, 0xFF, 0xA2, 0x2D}));
  EXPECT_EQ(Bytes(next.bytes.begin() + 0x2C, next.bytes.begin() + 0x30), (Bytes{0x7A, 0x01, 0x7B, 0x01}));
  // xotest.8o places data at 0x1000 and beyond, and needs XO-CHIP.
  const asm_::Program xo = asm_::AssembleOcto(ReadAll(kSamples / "tests/xotest.8o"));
  EXPECT_GT(xo.bytes.size(), 0x1000u - 0x200u);
  EXPECT_EQ(xo.machines, unsigned(asm_::kOnXoChip));
  // The cookbook's sine table and the music player's sound: a SUPER-CHIP and an XO-CHIP program.
  EXPECT_TRUE(asm_::AssembleOcto(ReadAll(kSamples / "sinusoid.8o")).machines & asm_::kOnSchip);
  EXPECT_EQ(asm_::AssembleOcto(ReadAll(kSamples / "xomusicplayer.8o")).machines, unsigned(asm_::kOnXoChip));
}

// The community database holds the SHA-1 of the ROMs as their authors published them: these
// samples assemble to those very bytes.
TEST(OctoSamples, PublishedProgramsAssembleToTheBytesTheyWerePublishedWith) {
  const struct {
    const char* file;
    const char* title;
  } published[] = {
      {"deep8.8o", "Deep8"},
      {"f8z.8o", "F8Z"},
      {"fuse.8o", "Fuse"},
      {"gradsim.8o", "Grad School Simulator 2014"},
      {"mondrian.8o", "Mondri8"},
      {"murder.8o", "An Evening to Die For"},
      {"outlaw.8o", "Outlaw"},
      {"slippery.8o", "Slippery Slope"},
      {"snowdaze.8o", "Snow Daze"},
      {"tank.8o", "Tank-Viper"},
      {"demos/chipenstein.8o", "Chip8stein 3D"},
      {"demos/smile.8o", "Smile"},
  };
  for (const auto& p : published) {
    SCOPED_TRACE(p.file);
    const Bytes bytes = asm_::AssembleOcto(ReadAll(kSamples / p.file)).bytes;
    const romdb::RomChoice c = romdb::Choose(romdb::kBuiltInRomDatabase, romdb::Sha1Of(bytes));
    ASSERT_NE(c.rom, nullptr) << "the database knows no ROM of these " << bytes.size() << " bytes";
    EXPECT_EQ(std::string(c.rom->title), p.title);
  }
}

struct Tool {
  fs::path dir = TestFolder("", true);
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  ProcessResult Asm(const std::vector<std::string>& args) const { return RunProgram(PIXELWREN_ASM_BINARY, args, dir); }
};

TEST(OctoSamples, TheToolAssemblesASourceAndWritesItsSymbols) {
  Tool t;
  const fs::path source = t.Write("game.8o", ": main\n  :breakpoint top\n  clear\n  jump main\n: draw-player 0xFF\n");
  const ProcessResult r = t.Asm({source.string(), (t.dir / "game.ch8").string(), "--symbols", (t.dir / "game.sym").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(t.dir / "game.ch8"), (Bytes{0x00, 0xE0, 0x12, 0x00, 0xFF}));
  const asm_::SymbolFile symbols = asm_::ReadSymbolFile(ReadAll(t.dir / "game.sym"));
  EXPECT_TRUE(symbols.errors.empty());
  EXPECT_EQ(symbols.names, (std::vector<asm_::Definition>{{"main", 0x200, true}, {"draw-player", 0x204, true}}));
  EXPECT_EQ(symbols.breakpoints, (std::vector<asm_::Breakpoint>{{0x200, "top"}}));
  EXPECT_EQ(symbols.lines, (std::vector<asm_::SourceLine>{{0x200, 3}, {0x202, 4}, {0x204, 5}}));
  // The listing with these symbols names main, and keeps its own label for draw-player (no name of
  // the listing's syntax), so that it assembles to the same bytes.
  const ProcessResult listing = t.Asm({"--disassemble", (t.dir / "game.ch8").string(), "--symbols", (t.dir / "game.sym").string()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_NE(listing.out.find("main:"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("draw-player"), std::string::npos) << listing.out;
  EXPECT_EQ(asm_::Assemble(listing.out), (Bytes{0x00, 0xE0, 0x12, 0x00, 0xFF}));
}

TEST(OctoSamples, TheToolShowsAMistakeWithItsLineAndLeavesTheRomAsItWas) {
  Tool t;
  const fs::path source = t.Write("bad.8o", ": main\n\tv0 := 999\n");
  const fs::path rom = t.Write("bad.ch8", "old");
  const ProcessResult r = t.Asm({source.string(), rom.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, source.string() + ":2:8: '999' is 0x3E7, and a byte is -0x80 to 0xFF\n  \tv0 := 999\n  \t      ^\n");
  EXPECT_EQ(ReadAll(rom), "old");
}

TEST(OctoSamples, MachineMakesAMissingInstructionAnErrorAndOtherwiseItIsAWarning) {
  Tool t;
  const fs::path source = t.Write("hi.8o", ": main\n  hires\n");
  const std::string rom = (t.dir / "hi.ch8").string();
  ProcessResult r = t.Asm({source.string(), rom, "--machine", "chip8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":2:3: 'hires' (00FF) is an instruction of SUPER-CHIP"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(rom));
  r = t.Asm({source.string(), rom, "--machine", "schip"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = t.Asm({source.string(), rom});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(":2:3: warning: 'hires' (00FF)"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(rom), (Bytes{0x00, 0xFF}));
  // --machine is for an Octo source; the project's own syntax has no machine to check against.
  t.Write("own.asm", "CLS\n");
  EXPECT_EQ(t.Asm({(t.dir / "own.asm").string(), rom, "--machine", "chip8"}).status, 2);
}

TEST(OctoSamples, HelpNamesBothLanguages) {
  Tool t;
  const ProcessResult r = t.Asm({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Octo's assembly language"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Pixelwren's own"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("IN.8o OUT.ch8"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace pw::test
