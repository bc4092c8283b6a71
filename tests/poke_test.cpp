// --poke ADDR=HEX: bytes written after the ROM is loaded and after every Reset, on every machine,
// and refused outside the machine's memory.
#include <string>

#include <gtest/gtest.h>

#include "app/options.h"
#include "common/machine_rules.h"
#include "tests/support/machine_run.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

// Reads the byte at 0x1FF into V4 and the one at 0x300 into V5, then writes 0x77 over 0x300.
std::vector<std::uint8_t> PokeReader() {
  return Asm({"LD I, 0x1FF", "LD V0, [I]", "LD V4, V0", "LD I, 0x300", "LD V0, [I]", "LD V5, V0", "LD V0, 0x77",
              "LD I, 0x300", "LD [I], V0", "end: JP end"});
}

TEST(Poke, TheBytesAreThereAfterTheLoadAndAfterEveryResetOnEveryMachine) {
  for (const MachineRules& row : kMachines) {
    SCOPED_TRACE(std::string(row.id));
    const std::string machine(row.id);
    const std::vector<std::string> pokes = {"--poke", "0x1FF=01", "--poke", "768=A0B1"};
    std::vector<std::string> args = {"--max-instructions", "30"};
    args.insert(args.end(), pokes.begin(), pokes.end());
    ExpectRunState(RunOnMachine(PokeReader(), machine, args), "V4=1 V5=0xA0 M[0x300]=0x77,0xB1 fault=none");
    // After a Reset the program finds the bytes again, not what it wrote over them.
    args = {"--max-instructions", "200", "--event", "40:reset"};
    args.insert(args.end(), pokes.begin(), pokes.end());
    ExpectRunState(RunOnMachine(PokeReader(), machine, args), "V4=1 V5=0xA0 fault=none");
  }
}

TEST(Poke, OnlyBytesInsideTheMachinesMemoryAreTaken) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // nullptr: taken
  } cases[] = {
      {{"--poke", "0x2000=01"}, nullptr},  // Pixelwren's own 8 KB and one byte
      {{"--poke", "0x2000=0102"}, "--poke writes at 0x2001, outside the memory of --machine pixelwren (0 to 0x2000)"},
      {{"--machine", "chip8", "--poke", "0xFFF=01"}, nullptr},
      {{"--machine", "chip8", "--poke", "0x1000=01"}, "outside the memory of --machine chip8 (0 to 0xFFF)"},
      {{"--machine", "xochip", "--poke", "0xFFFF=01"}, nullptr},
      {{"--machine", "auto", "--poke", "0x10000=01"}, "--poke needs ADDR=HEX"},
      {{"--poke", "0x300"}, "--poke needs ADDR=HEX"},
      {{"--poke", "0x300="}, "--poke needs ADDR=HEX"},
      {{"--poke", "0x300=1"}, "--poke needs ADDR=HEX"},
      {{"--poke", "0x300=GG"}, "not '0x300=GG'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> all = {"pixelwren", "--headless", "a.ch8"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(all.back());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(int(argv.size()), argv.data(), options, error), c.error == nullptr) << error;
    if (c.error != nullptr) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace pw::test
