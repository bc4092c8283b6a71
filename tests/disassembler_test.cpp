// The disassembler: every instruction and every file comes back through the assembler as the
// same bytes, the listing reads as the assembler's syntax, and the tool refuses what cannot fit.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classic_dispatch.h"
#include "core/dispatch.h"
#include "tests/support/process.h"
#include "tests/support/rig.h"
#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"

namespace pw::test {
namespace {

using asm_::Assemble;
using asm_::Disassemble;
using asm_::DisassembleWord;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxProgram = 7681;

Bytes RoundTrip(const Bytes& program) {
  try {
    return Assemble(Disassemble(program));
  } catch (const asm_::AssemblyError& e) {
    ADD_FAILURE() << e.what();
    return {};
  }
}

TEST(Disassembler, EverySixteenBitWordAssemblesBackToItself) {
  // All 65536 words, as many programs as it takes, each as large as memory allows.
  Bytes program;
  std::uint32_t first = 0;
  for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
    program.push_back(std::uint8_t(w >> 8));
    program.push_back(std::uint8_t(w & 0xFF));
    if (program.size() + 2 > kMaxProgram || w == 0xFFFF) {
      SCOPED_TRACE("words from " + std::to_string(first));
      ASSERT_EQ(RoundTrip(program), program);
      program.clear();
      first = w + 1;
    }
  }
}

TEST(Disassembler, AWordItNamesIsOneTheMachineRuns) {
  // The forms give no instruction that the machine would not decode.
  for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
    if (!DisassembleWord(std::uint16_t(w)).empty()) {
      ASSERT_NE(Decode(std::uint16_t(w)), nullptr) << DisassembleWord(std::uint16_t(w));
    }
  }
}

// --machine: each machine's listing names only its own instructions, and each of those is one the
// machine runs; every word still assembles back to itself.
TEST(Disassembler, EachMachinesListingNamesTheInstructionsItRuns) {
  struct Row {
    std::uint16_t word;
    const char *pixelwren, *chip8, *schip;
  };
  const Row rows[] = {
      {0x00FD, "", "", "EXIT"},
      {0x00FF, "HIGH", "", "HIGH"},
      {0x00C3, "SCD 3", "", "SCD 3"},
      {0xF130, "", "", "LD HF, V1"},
      {0xF375, "", "", "LD R, V3"},
      {0xF385, "", "", "LD V3, R"},
      {0xD120, "DRW V1, V2, 0", "DRW V1, V2, 0", "DRW V1, V2, 0"},
      {0x8128, "", "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DisassembleWord(r.word), r.pixelwren) << r.word;
    EXPECT_EQ(asm_::DisassembleWordOn(r.word, asm_::MachineNamed("pixelwren")), r.pixelwren) << r.word;
    EXPECT_EQ(asm_::DisassembleWordOn(r.word, asm_::MachineNamed("chip8")), r.chip8) << r.word;
    EXPECT_EQ(asm_::DisassembleWordOn(r.word, asm_::MachineNamed("schip")), r.schip) << r.word;
  }
  for (const InstructionSet set : {InstructionSet::Chip8, InstructionSet::SuperChip}) {
    const unsigned machines = asm_::MachineNamed(set == InstructionSet::Chip8 ? "chip8" : "schip");
    Bytes program;
    for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
      const std::string text = asm_::DisassembleWordOn(std::uint16_t(w), machines);
      if (!text.empty()) {
        ASSERT_NE(DecodeClassic(set, std::uint16_t(w)), nullptr) << text;
        program.push_back(std::uint8_t(w >> 8));
        program.push_back(std::uint8_t(w & 0xFF));
      }
      if (program.size() + 2 > kMaxProgram || (w == 0xFFFF && !program.empty())) {
        ASSERT_EQ(Assemble(Disassemble(program, machines)), program);
        program.clear();
      }
    }
  }
  EXPECT_EQ(asm_::MachineNamed("chip9"), 0u);
}

TEST(Disassembler, AnyFileRoundTrips) {
  const Bytes demo = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/demo.ch8");
  ASSERT_FALSE(demo.empty());
  EXPECT_EQ(RoundTrip(demo), demo);

  std::mt19937 random(7);
  Bytes noise(kMaxProgram);  // the largest program, and an odd length: the last byte is alone
  for (auto& b : noise) b = std::uint8_t(random());
  EXPECT_EQ(RoundTrip(noise), noise);
  EXPECT_EQ(RoundTrip(Bytes{0xAB}), Bytes{0xAB});
  EXPECT_EQ(RoundTrip(Bytes{}), Bytes{});
}

TEST(Disassembler, TheListingReadsAsTheAssemblersSyntax) {
  const Bytes program = {0x00, 0xE0, 0x6A, 0x1F, 0xA2, 0x0C, 0xD1, 0x25, 0xF3, 0x65, 0x22, 0x40,
                         0xB3, 0x00, 0x81, 0x06, 0x01, 0xE0, 0x42};
  EXPECT_EQ(Disassemble(program),
            "        CLS                     ; 0200: 00 E0\n"
            "        LD VA, 0x1F             ; 0202: 6A 1F\n"
            "        LD I, 0x20C             ; 0204: A2 0C\n"
            "        DRW V1, V2, 5           ; 0206: D1 25\n"
            "        LD V3, [I]              ; 0208: F3 65\n"
            "        CALL 0x240              ; 020A: 22 40\n"
            "        JP V0, 0x300            ; 020C: B3 00\n"
            "        SHR V1                  ; 020E: 81 06\n"
            "        DB 0x01, 0xE0           ; 0210: 01 E0\n"  // the machine clears for it, no form gives it
            "        DB 0x42                 ; 0212: 42\n");
}

TEST(Disassembler, TheToolListsAFileAndRefusesOneThatCannotFit) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("two.ch8", {0x12, 0x00});
  ProcessResult r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", rom}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "; " + rom + "\n        JP 0x200                ; 0200: 12 00\n");

  const std::string large = TempFile("large.ch8", Bytes(kMaxProgram + 1));
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", large}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than the 7681 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", dir.string()}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pw::test
