// The debugger's registers view on XO-CHIP: the planes selected, the pitch and the sound pattern,
// each marked where it changed since the last stop; I and PC with four digits for 64 KB.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/machine_rules.h"
#include "frontend/debugger.h"
#include "frontend/machine_choice.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct Shown {
  std::string text;
  bool changed = false;
};
using Fields = std::map<std::string, Shown>;

Fields Take(const Debugger& dbg) {
  Fields fields;
  for (const RegisterField& f : dbg.Registers()) fields[f.name] = {f.text, f.changed};
  return fields;
}

// Runs the program under the machine with breakpoints at `stops`, taking the registers at each.
std::vector<Fields> RegistersAtStops(const MachineRules& rules, const std::vector<std::uint8_t>& rom,
                                     std::vector<std::int32_t> stops) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  std::vector<Fields> seen;
  for (const std::int32_t a : stops) EXPECT_TRUE(dbg.SetBreakpoint(a, true));
  dbg.SetStopListener([&] { seen.push_back(Take(dbg)); });
  r.host.SetPumpHook([&](PumpKind kind) {
    if (kind != PumpKind::Wait || !r.m.Paused) return;
    if (seen.size() < stops.size()) {
      dbg.Continue();
    } else {
      r.form.Handle(UserEvent::Kind::Exit);
    }
  });
  r.BeforeStart([&r, rules, rom] {
    ChooseMachine(r.m, rules);
    r.m.romBytes = rom;
  });
  r.Start();
  r.host.At(std::uint64_t(1) << 60, UserEvent::Kind::Exit);  // the script is never spent: a pause is no stall
  r.Run(100000);
  EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
  return seen;
}

TEST(DebuggerXoChip, TheRegistersShowThePlanesThePitchAndThePatternAndWhatChanged) {
  const std::vector<std::uint8_t> rom = Asm({
      "start: LD I, sound",  // 200
      "DW 0xF301",           // 202: both planes
      "DW 0xF002",           // 204: the pattern at I
      "LD V1, 0x70",         // 206
      "DW 0xF13A",           // 208: pitch 0x70
      "end: JP end",         // 20A
      "sound: DB 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF0, 0xF0, 0xF0, 0xF0, 0xAB, 0xCD, 0xEF, 0xFF",
  });
  const std::vector<Fields> stops = RegistersAtStops(kXoChipMachine, rom, {0x200, 0x20A});
  ASSERT_EQ(stops.size(), 2u);
  const struct Row {
    const char* name;
    const char* atStart;
    const char* atEnd;
    bool changed;  // at the end, since the start
  } rows[] = {
      {"Planes", "1", "1 and 2", true},
      {"Pitch", "0x40  64", "0x70  112", true},
      {"Pattern 0-3", "F0F0F0F0", "80010203", true},
      {"Pattern 4-7", "F0F0F0F0", "04050607", true},
      {"Pattern 8-B", "F0F0F0F0", "F0F0F0F0", false},
      {"Pattern C-F", "F0F0F0F0", "ABCDEFFF", true},
      {"I", "0x0000  0", "0x020C  524", true},
      {"PC", "0x0200  512", "0x020A  522", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(stops[0].count(row.name));
    ASSERT_TRUE(stops[1].count(row.name));
    EXPECT_EQ(stops[0].at(row.name).text, row.atStart);
    EXPECT_EQ(stops[1].at(row.name).text, row.atEnd);
    EXPECT_EQ(stops[1].at(row.name).changed, row.changed);
  }
}

TEST(DebuggerXoChip, OtherMachinesShowNoSoundOrPlanesAndThreeDigitAddresses) {
  const std::vector<std::uint8_t> rom = Asm({"LD I, 0x123", "end: JP end"});
  for (const MachineRules& rules : {kPixelwrenMachine, kChip8Machine, kSchipMachine}) {
    SCOPED_TRACE(std::string(rules.id));
    Rig r;
    Debugger& dbg = r.form.debugger();
    Fields fields;
    r.BeforeStart([&r, rules, rom] {
      ChooseMachine(r.m, rules);
      r.m.romBytes = rom;
      std::copy(rom.begin(), rom.end(), r.m.Memory.begin() + 0x200);  // Pixelwren's own Reset keeps memory
    });
    r.Start();
    r.AfterInstructions(10, [&] { fields = Take(dbg); });
    r.Run(20);
    EXPECT_EQ(fields["I"].text, "0x123  291");
    for (const char* name : {"Planes", "Pitch", "Pattern 0-3"}) EXPECT_FALSE(fields.count(name)) << name;
  }
}

}  // namespace
}  // namespace pw::test
