// The disassembler: every instruction and every file comes back through the assembler as the
// same bytes, the listing reads as the assembler's syntax, and the tool refuses what cannot fit.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classic/dispatch.h"
#include "core/described/dispatch.h"
#include "tests/support/process.h"
#include "tests/support/files.h"
#include "tools/asm/assembler.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"
#include "tools/asm/symbols.h"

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

// The same through the listing that follows the code.
Bytes WalkedRoundTrip(const Bytes& program, const asm_::AddressNames& names = {}) {
  const std::string listing = asm_::DisassembleProgram(program, names);
  try {
    return Assemble(listing);
  } catch (const asm_::AssemblyError& e) {
    ADD_FAILURE() << e.what() << "\n" << listing;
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
    const char *pixelwren, *chip8, *schip, *xochip;
  };
  const Row rows[] = {
      {0x00FD, "", "", "EXIT", "EXIT"},
      {0x00FF, "HIGH", "", "HIGH", "HIGH"},
      {0x00C3, "SCD 3", "", "SCD 3", "SCD 3"},
      {0xF130, "", "", "LD HF, V1", "LD HF, V1"},
      {0xF375, "", "", "LD R, V3", "LD R, V3"},
      {0xF385, "", "", "LD V3, R", "LD V3, R"},
      {0xD120, "DRW V1, V2, 0", "DRW V1, V2, 0", "DRW V1, V2, 0", "DRW V1, V2, 0"},
      {0x8128, "", "", "", ""},
      {0x00D3, "", "", "", "SCU 3"},
      {0x5122, "", "", "", "SAVE V1, V2"},
      {0x5213, "", "", "", "LOAD V2, V1"},
      {0xF201, "", "", "", "PLANE 2"},
      {0xF002, "", "", "", "AUDIO"},
      {0xF33A, "", "", "", "PITCH V3"},
      {0xF000, "", "", "", ""},  // LD I, LONG: four bytes, never one word
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DisassembleWord(r.word), r.pixelwren) << r.word;
    EXPECT_EQ(asm_::DisassembleWord(r.word, nullptr, asm_::MachineNamed("pixelwren")), r.pixelwren) << r.word;
    EXPECT_EQ(asm_::DisassembleWord(r.word, nullptr, asm_::MachineNamed("chip8")), r.chip8) << r.word;
    EXPECT_EQ(asm_::DisassembleWord(r.word, nullptr, asm_::MachineNamed("schip")), r.schip) << r.word;
    EXPECT_EQ(asm_::DisassembleWord(r.word, nullptr, asm_::MachineNamed("xochip")), r.xochip) << r.word;
  }
  const std::pair<InstructionSet, const char*> sets[] = {
      {InstructionSet::Chip8, "chip8"}, {InstructionSet::SuperChip, "schip"}, {InstructionSet::XoChip, "xochip"}};
  for (const auto& [set, id] : sets) {
    const unsigned machines = asm_::MachineNamed(id);
    Bytes program;
    for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
      const std::string text = asm_::DisassembleWord(std::uint16_t(w), nullptr, machines);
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

// The debugger lists each row's instructions by its instruction set, so the CHIP-8 database's
// further rows (modernChip8, chip48, superchip1) are listed as the set they run, not as no
// machine at all; and its walk follows XO-CHIP's code past LD I, LONG.
TEST(Disassembler, EveryRowIsListedByItsInstructionSet) {
  for (const MachineRules& row : kMachines) {
    SCOPED_TRACE(row.id);
    const unsigned machines = asm_::MachinesOf(row.instructions);
    ASSERT_NE(machines, 0u);
    if (asm_::MachineNamed(row.id) != 0) {
      EXPECT_EQ(asm_::MachineNamed(row.id), machines);
    }
    int named = 0;
    for (std::uint32_t w = 0; w <= 0xFFFF; w += 7) {
      if (asm_::DisassembleWord(std::uint16_t(w), nullptr, machines).empty()) continue;
      ++named;
      ASSERT_TRUE(row.Described() ? Decode(std::uint16_t(w)) != nullptr
                                  : DecodeClassic(row.instructions, std::uint16_t(w)) != nullptr)
          << std::hex << w;
    }
    EXPECT_GT(named, 4000);  // most words are instructions on every machine
  }
  Bytes memory(0x210, 0);
  const Bytes code = {0xF0, 0x00, 0x02, 0x0A, 0x60, 0x01, 0x12, 0x04};  // LD I, LONG 0x20A; LD V0, 1; JP 0x204
  std::copy(code.begin(), code.end(), memory.begin() + 0x200);
  EXPECT_TRUE(asm_::InstructionStartsOn(memory, {0x200}, asm_::MachinesOf(InstructionSet::XoChip))[0x204]);
  EXPECT_FALSE(asm_::InstructionStartsOn(memory, {0x200}, asm_::MachinesOf(InstructionSet::XoChip))[0x202]);
  EXPECT_FALSE(asm_::InstructionStarts(memory, {0x200})[0x204]);  // Pixelwren's own: F000 is no form
}

// XO-CHIP's LD I, LONG is one line of four bytes in both listings; the walk steps over its two
// bytes, and a skip before it passes all four.
TEST(Disassembler, XoChipsLongLoadIsOneLineOfFourBytes) {
  const unsigned xo = asm_::MachineNamed("xochip");
  const Bytes program = {
      0xF0, 0x00, 0x12, 0x34,  // 200: LD I, LONG 0x1234
      0x30, 0x01,              // 204: SE V0, 1
      0xF0, 0x00, 0x02, 0x10,  // 206: LD I, LONG L210, skipped over whole: both paths go on at 20A
      0x00, 0xEE,              // 20A: RET
      0x00, 0x00, 0x12, 0x34,  // 20C: data
      0xAA, 0xF0, 0x00,        // 210: the data LONG names, ending with an F000 cut short
  };
  EXPECT_EQ(asm_::DisassembleProgram(program, {}, xo),
            "        LD I, LONG 0x1234       ; 0200: F0 00 12 34\n"
            "        SE V0, 0x01             ; 0204: 30 01\n"
            "        LD I, LONG L210         ; 0206: F0 00 02 10\n"
            "        RET                     ; 020A: 00 EE\n"
            "        DB 0x00, 0x00, 0x12, 0x34 ; 020C: 00 00 12 34\n"
            "L210:\n"
            "        DB 0xAA, 0xF0, 0x00     ; 0210: AA F0 00\n");
  EXPECT_EQ(Assemble(asm_::DisassembleProgram(program, {}, xo)), program);
  EXPECT_EQ(Disassemble(program, xo).substr(0, 65), "        LD I, LONG 0x1234       ; 0200: F0 00 12 34\n"
                                                    "        SE V0");
  EXPECT_EQ(Assemble(Disassemble(program, xo)), program);
  // On the other machines F000 is no instruction.
  EXPECT_EQ(asm_::DisassembleProgram(program, {}, asm_::MachineNamed("schip")).substr(0, 22), "        DB 0xF0, 0x00,");
  const asm_::CodeMap map = asm_::WalkCode(program, {}, xo);
  EXPECT_TRUE(map.IsInstruction(0x20A));
  EXPECT_FALSE(map.IsInstruction(0x208));  // LONG's two bytes
  EXPECT_FALSE(map.IsInstruction(0x211));  // F000 without its two bytes
  EXPECT_EQ(map.targets, (std::vector<int>{0x210}));
}

TEST(Disassembler, TheWalkedXoChipListingOfAnyBytesAssemblesBackToThem) {
  const unsigned xo = asm_::MachineNamed("xochip");
  const Bytes prism = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/wrenprism.ch8");
  ASSERT_FALSE(prism.empty());
  EXPECT_EQ(Assemble(asm_::DisassembleProgram(prism, {}, xo)), prism);
  // Random programs thick with F000 and skips, at odd and even addresses.
  std::mt19937 random(5);
  for (int i = 0; i < 200; ++i) {
    const std::size_t size = random() % 600;
    Bytes program(size);
    for (std::size_t k = 0; k + 1 < size; k += 2) {
      const std::uint16_t kinds[] = {0xF000, 0x3000, 0x5002, 0xE0A1, 0x1000, 0x2000, 0x00EE};
      const std::uint16_t kind = kinds[random() % std::size(kinds)];
      const std::uint16_t word = kind == 0xF000 || kind == 0x00EE ? kind
                                 : kind == 0x1000 || kind == 0x2000 ? std::uint16_t(kind | ((0x200 + random() % (size + 1)) & 0xFFF))
                                                                   : std::uint16_t(kind | (random() & 0x0F00));
      program[k] = std::uint8_t(word >> 8);
      program[k + 1] = std::uint8_t(word & 0xFF);
      if (random() % 7 == 0) k -= 1;
    }
    SCOPED_TRACE("program " + std::to_string(i));
    const std::string listing = asm_::DisassembleProgram(program, {}, xo);
    ASSERT_EQ(Assemble(listing), program) << listing;
    ASSERT_EQ(Assemble(Disassemble(program, xo)), program);
  }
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

TEST(Disassembler, TheWalkFollowsJumpsCallsSkipsAndReturnsAndListsTheRestAsData) {
  const Bytes program = {
      0x12, 0x05,              // 200: JP 0x205, over three bytes of data, to an odd address
      0xA2, 0x13, 0x00,        // 202: data (an LD I of it would be an instruction if reached)
      0x22, 0x0D,              // 205: CALL 0x20D
      0x3A, 0x01,              // 207: SE VA, 1
      0x12, 0x05,              // 209: JP 0x205 (skipped or not)
      0xB3, 0x00,              // 20B: JP V0, 0x300: the path ends
      0xA2, 0x13,              // 20D: LD I, 0x213, a label in the data
      0x00, 0xEE,              // 20F: RET
      0xFF, 0xFF,              // 211: no instruction
      0xF0, 0x90, 0x42,        // 213: the sprite LD I names, and a last odd byte
  };
  EXPECT_EQ(asm_::DisassembleProgram(program),
            "        JP L205                 ; 0200: 12 05\n"
            "        DB 0xA2, 0x13, 0x00     ; 0202: A2 13 00\n"
            "L205:\n"
            "        CALL L20D               ; 0205: 22 0D\n"
            "        SE VA, 0x01             ; 0207: 3A 01\n"
            "        JP L205                 ; 0209: 12 05\n"
            "        JP V0, 0x300            ; 020B: B3 00\n"
            "L20D:\n"
            "        LD I, L213              ; 020D: A2 13\n"
            "        RET                     ; 020F: 00 EE\n"
            "        DB 0xFF, 0xFF           ; 0211: FF FF\n"
            "L213:\n"
            "        DB 0xF0, 0x90, 0x42     ; 0213: F0 90 42\n");
  EXPECT_EQ(WalkedRoundTrip(program), program);

  // Names from a symbol file take the place of Lxxx; one that is no usable name, or the name of
  // an address inside an instruction, is passed over, and an Lxxx a name already has is made unique.
  const asm_::AddressNames names = {{0x205, "main"}, {0x20D, "V3"}, {0x213, "L20D"}, {0x206, "inside"}};
  const std::string named = asm_::DisassembleProgram(program, names);
  EXPECT_NE(named.find("main:\n        CALL L20D_ "), std::string::npos) << named;
  EXPECT_NE(named.find("L20D_:\n        LD I, L20D "), std::string::npos) << named;
  EXPECT_EQ(named.find("inside"), std::string::npos) << named;
  EXPECT_EQ(named.find("V3"), std::string::npos) << named;
  EXPECT_EQ(WalkedRoundTrip(program, names), program);

  // More places to start from (the debugger adds what the machine has executed).
  const std::vector<int> entries = {0x200, 0x202};
  const asm_::CodeMap map = asm_::WalkCode(program, entries);
  EXPECT_TRUE(map.IsInstruction(0x202));
  EXPECT_FALSE(map.IsInstruction(0x211));
  EXPECT_EQ(map.targets, (std::vector<int>{0x205, 0x20D, 0x213}));
}

TEST(Disassembler, TheWalkedListingOfAnyBytesAssemblesBackToThem) {
  const Bytes demo = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/demo.ch8");
  const Bytes wrenball = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/wrenball.ch8");
  ASSERT_FALSE(demo.empty());
  EXPECT_EQ(WalkedRoundTrip(demo), demo);
  EXPECT_EQ(WalkedRoundTrip(wrenball), wrenball);
  EXPECT_EQ(WalkedRoundTrip(Bytes{}), Bytes{});
  EXPECT_EQ(WalkedRoundTrip(Bytes{0x12}), Bytes{0x12});

  // Random bytes, and programs of random instructions whose jumps, calls and skips land at odd
  // and even addresses all over the program, inside instructions too.
  std::mt19937 random(11);
  for (int i = 0; i < 300; ++i) {
    const std::size_t size = i == 0 ? kMaxProgram : random() % kMaxProgram;
    Bytes program(size);
    for (std::size_t k = 0; k + 1 < size; k += 2) {
      const std::uint16_t target = std::uint16_t(0x200 + (size ? random() % size : 0));
      const std::uint16_t kinds[] = {0x1000, 0x2000, 0xA000, 0x3000, 0x00EE, 0xB000, 0x6000, 0xFFFF};
      const std::uint16_t kind = kinds[random() % std::size(kinds)];
      const std::uint16_t word = i % 3 == 0 ? std::uint16_t(random())
                                 : kind == 0x00EE || kind == 0xFFFF ? kind
                                 : kind == 0x3000 || kind == 0x6000 ? std::uint16_t(kind | (random() & 0xFFF))
                                                                   : std::uint16_t(kind | (target & 0xFFF));
      program[k] = std::uint8_t(word >> 8);
      program[k + 1] = std::uint8_t(word & 0xFF);
      if (random() % 5 == 0) k -= 1;  // the next instruction begins at an odd address
    }
    if (size % 2 == 1) program.back() = std::uint8_t(random());
    SCOPED_TRACE("program " + std::to_string(i) + " of " + std::to_string(size) + " bytes");
    ASSERT_EQ(WalkedRoundTrip(program), program);
  }
}

TEST(Disassembler, TheToolListsAFileAndRefusesOneThatCannotFit) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("two.ch8", {0x12, 0x00});
  ProcessResult r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", rom}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "; " + rom + "\nL200:\n        JP L200                 ; 0200: 12 00\n");

  const std::string large = TempFile("large.ch8", Bytes(kMaxProgram + 1));
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", large}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than the 7681 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", dir.string()}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;

  // XO-CHIP's ROMs fill its 64 KB: one of 65,024 bytes is listed to 0xFFFF, one byte more is not.
  const std::string far = TempFile("far.xo8", Bytes(0x10000 - 0x200, 0x12));
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", far, "--machine", "xochip"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("; FFFC: 12 12 12 12\n"), std::string::npos) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 300));
  const std::string farther = TempFile("farther.xo8", Bytes(0x10000 - 0x200 + 1, 0x12));
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", farther, "--machine", "xochip"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than the 65024 bytes that fit from 0x200 to 0xFFFF"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace pw::test
