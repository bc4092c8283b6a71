// The machine's sixteen keys: key events, the key instructions and rebinding by the buttons.
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/keypad.h"
#include "tests/support/memory_in_use.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct KeyCase {
  const char* what;
  std::vector<std::pair<Kind, int>> events;  // key-downs and key-ups, in turn
  std::int32_t keyPressed;
  std::int16_t lastKeyCode;
};

TEST(Keyboard, KeyDownTakesTheHighestMatchingSlotAndAnyKeyUpClearsIt) {
  const KeyCase cases[] = {
      {"keypad 7 is slots 1 and 15", {{Kind::KeyDown, 103}}, 15, 103},
      {"keypad 0, captioned 0", {{Kind::KeyDown, 96}}, 10, 96},
      {"Enter", {{Kind::KeyDown, 13}}, 14, 13},
      {"keypad .", {{Kind::KeyDown, 110}}, 16, 110},
      {"an unmapped key leaves a held key's slot", {{Kind::KeyDown, 104}, {Kind::KeyDown, 65}}, 2, 65},
      {"an unmapped key alone", {{Kind::KeyDown, 65}}, 0, 65},
      {"releasing the unmapped key", {{Kind::KeyDown, 104}, {Kind::KeyDown, 65}, {Kind::KeyUp, 65}}, 0, 65},
      {"releasing either of two held keys", {{Kind::KeyDown, 104}, {Kind::KeyDown, 105}, {Kind::KeyUp, 104}}, 0, 105},
      {"key-up keeps the last code", {{Kind::KeyDown, 100}, {Kind::KeyUp, 100}}, 0, 100},
  };
  for (const KeyCase& c : cases) {
    Rig r;
    for (const auto& [kind, code] : c.events) r.host.At(0, kind, code);
    r.Run(0);
    EXPECT_EQ(r.m.KeyPressed, c.keyPressed) << c.what;
    EXPECT_EQ(r.m.LastKeyCode, c.lastKeyCode) << c.what;
  }
}

TEST(Keyboard, AKeyBoundToSeveralSlotsDeliversTheHighest) {
  Rig r;
  r.host.AtCall(0, [&] {
    r.m.KeyMap[3] = 65;
    r.m.KeyMap[12] = 65;
    r.m.KeyMap[7] = 65;
  });
  r.host.At(0, Kind::KeyDown, 65);
  r.Run(0);
  EXPECT_EQ(r.m.KeyPressed, 12);
}

struct SkipCase {
  std::uint16_t opcode;  // with X = 1
  std::uint8_t v1;
  int heldKey;  // 0: none
  bool skips;
};

// EX9E and EXA1 compare VX with the slot number of the held key (1 to 16), or 0 for none.
TEST(Keyboard, SkipIfKeyPressedAndNotPressedCompareVXWithTheSlot) {
  const SkipCase cases[] = {
      {0xE19E, 0, 0, true},     {0xE1A1, 0, 0, false},    {0xE19E, 15, 103, true},  {0xE1A1, 15, 103, false},
      {0xE19E, 1, 103, false},  {0xE1A1, 1, 103, true},   {0xE19E, 10, 96, true},   {0xE19E, 0, 96, false},
      {0xE19E, 0, 65, true},  // an unmapped key is no key
  };
  for (const SkipCase& c : cases) {
    Rig r;
    r.BeforeStart([&] { r.m.Reg[1] = c.v1; });
    if (c.heldKey != 0) r.BeforeStart(Kind::KeyDown, c.heldKey);
    r.Program({std::uint8_t(c.opcode >> 8), std::uint8_t(c.opcode)});
    r.Run(1);
    EXPECT_EQ(r.m.ProgramCounter, c.skips ? 0x204 : 0x202) << std::hex << c.opcode << " V1=" << int(c.v1);
  }
}

TEST(Keyboard, SkipIfKeyPressedPumpsBeforeItReadsTheKey) {
  Rig r;
  r.BeforeStart([&] { r.m.Reg[1] = 15; });
  r.Program(Asm({"SKP V1"}));
  r.InFirstPump(Kind::KeyDown, 103);  // the instruction's own pump call
  r.Run(1);
  EXPECT_EQ(r.m.ProgramCounter, 0x204);
}

// F30A at 0x200, then zeros.
struct Fx0a {
  Rig r;
  std::string labelWhileWaiting;
  std::int32_t pcWhileWaiting = -1;
  std::uint8_t v3WhileWaiting = 0xEE;
  Fx0a() {
    r.BeforeStart([this] { r.m.Reg[3] = 0x77; });
    r.Program(Asm({"LD V3, K"}));
  }
  void WatchAt(std::uint64_t clock) {
    r.AfterInstructions(clock, [this] {
      labelWhileWaiting = r.host.Label1();
      pcWhileWaiting = r.m.ProgramCounter;
      v3WhileWaiting = r.m.Reg[3];
    });
  }
};

TEST(Keyboard, WaitForKeyPressCountsOnlyAKeyDownThatArrivesAfterItStarts) {
  Fx0a t;
  t.r.InFirstPump(Kind::KeyDown, 104);  // held before the wait: in its first pump call
  t.r.AfterInstructions(2, Kind::KeyDown, 65);   // unmapped: no end
  t.r.AfterInstructions(3, Kind::KeyUp, 65);
  t.WatchAt(4);
  t.r.AfterInstructions(6, Kind::KeyDown, 96);  // keypad 0: slot 10
  t.r.Run(2);
  EXPECT_EQ(t.labelWhileWaiting, "Waiting for key...");
  EXPECT_EQ(t.pcWhileWaiting, 0x202);
  EXPECT_EQ(t.v3WhileWaiting, 0x77);
  EXPECT_EQ(t.r.m.Reg[3], 10) << "the slot number, 1 to 16";
  EXPECT_EQ(t.r.host.Label1(), "");
  EXPECT_EQ(t.r.host.Text1().Text(), "200: F 3 0 A -> WaitForKeyPress\r\n202: 0 0 0 0 -> \r\n");
}

TEST(Keyboard, ARepeatedKeyDownOfAHeldKeyEndsTheWait) {
  Fx0a t;
  t.r.host.At(0, Kind::KeyDown, 103);
  t.r.host.At(5, Kind::KeyDown, 103);  // the host's key repeat
  t.r.Run(1);
  EXPECT_EQ(t.r.m.Reg[3], 15);
}

TEST(Keyboard, ResetDuringWaitForKeyPressAbandonsTheWait) {
  Fx0a t;
  t.WatchAt(3);
  t.r.host.At(4, Kind::Reset);
  // The new run waits again at 0x200; the next key ends that wait.
  std::uint8_t v3AfterReset = 0;
  std::string labelAfterReset;
  t.r.host.AtCall(6, [&] {
    v3AfterReset = t.r.m.Reg[3];
    labelAfterReset = t.r.host.Label1();
  });
  t.r.host.At(8, Kind::KeyDown, 97);
  t.r.Run(1);
  EXPECT_EQ(t.pcWhileWaiting, 0x202);
  EXPECT_EQ(v3AfterReset, 0x77) << "the abandoned wait stores no key";
  EXPECT_EQ(labelAfterReset, "Waiting for key...");
  EXPECT_EQ(t.r.m.Reg[3], 7);
  EXPECT_EQ(t.r.host.Text1().Text(), "200: F 3 0 A -> WaitForKeyPress200: F 3 0 A -> WaitForKeyPress\r\n");
}

// The buttons as a user sees them at the start: a hexadecimal keypad, each button rebinding a
// slot of its own and its slot bound to the numeric keypad.
TEST(Keyboard, TheButtonsStandAsAHexadecimalKeypadOverSixteenSlots) {
  Rig r;
  std::string grid[4] = {"....", "....", "....", "...."};
  std::array<int, 17> buttonsOfSlot{};
  for (int i = 0; i < 16; ++i) {
    const KeypadButton& b = kKeypad[std::size_t(i)];
    ASSERT_EQ(r.host.Command1Caption(i).size(), 1u) << i;
    grid[b.row][std::size_t(b.column)] = r.host.Command1Caption(i)[0];
    ASSERT_GE(b.slot, 1);
    ASSERT_LE(b.slot, 16);
    ++buttonsOfSlot[std::size_t(b.slot)];
  }
  EXPECT_EQ(grid[0] + "/" + grid[1] + "/" + grid[2] + "/" + grid[3], "123A/456B/789C/0EFD");
  for (int slot = 1; slot <= 16; ++slot) EXPECT_EQ(buttonsOfSlot[std::size_t(slot)], 1) << slot;
  r.Run(0);
  const std::array<std::uint8_t, 17> keypad = {0, 103, 104, 105, 100, 101, 102, 97, 98, 99, 96,
                                               111, 106, 107, 13, 103, 110};
  EXPECT_EQ(r.m.KeyMap, keypad);
}

TEST(Keyboard, AButtonBindsTheNextKeyAndShowsItsCharacter) {
  struct Case {
    int code;
    const char* caption;
  };
  // Keypad digits give the grave accent and a to i; Enter gives a carriage return.
  const Case cases[] = {{65, "A"}, {49, "1"}, {96, "`"}, {97, "a"}, {105, "i"}, {13, "\r"}, {111, "o"}, {32, " "}};
  for (const Case& c : cases) {
    Rig r;
    std::string label;
    std::int16_t lastWhileWaiting = -1;
    r.host.AtCall(0, [&] { r.m.LastKeyCode = 99; });
    r.host.At(0, Kind::Button, 4);  // captioned "5": slot 5
    r.host.AtCall(2, [&] {
      label = r.host.Label1();
      lastWhileWaiting = r.m.LastKeyCode;
    });
    r.host.At(3, Kind::KeyDown, c.code);
    r.Run(1000);
    EXPECT_EQ(label, "Waiting for key...");
    EXPECT_EQ(lastWhileWaiting, 0);
    EXPECT_EQ(r.m.KeyMap[5], c.code);
    EXPECT_EQ(r.host.Command1Caption(4), c.caption) << c.code;
    EXPECT_EQ(r.host.Label1(), "");
  }
}

TEST(Keyboard, TheKeyThatEndsARebindingIsFirstHandledWithTheOldBinding) {
  Rig r;
  r.host.At(0, Kind::Button, 0);  // slot 1
  r.host.At(2, Kind::KeyDown, 104);
  r.Run(1000);
  EXPECT_EQ(r.m.KeyPressed, 2) << "keypad 8 was slot 2 when it arrived";
  EXPECT_EQ(r.m.KeyMap[1], 104);
  EXPECT_EQ(r.host.Command1Caption(0), "h");
}

TEST(Keyboard, TwoNestedRebindingsBothTakeTheNextKey) {
  Rig r;
  std::string captionWhileNested;
  r.host.At(0, Kind::Button, 4);
  r.host.At(2, Kind::Button, 5);  // clicked while the first waits
  r.host.AtCall(3, [&] { captionWhileNested = r.host.Label1(); });
  r.host.At(4, Kind::KeyDown, 71);
  r.host.At(5, Kind::KeyUp, 71);
  r.host.At(5, Kind::KeyDown, 71);
  r.Run(1000);
  EXPECT_EQ(captionWhileNested, "Waiting for key...");
  EXPECT_EQ(r.m.KeyMap[5], 71);
  EXPECT_EQ(r.m.KeyMap[6], 71);
  EXPECT_EQ(r.host.Command1Caption(4), "G");
  EXPECT_EQ(r.host.Command1Caption(5), "G");
  EXPECT_EQ(r.host.Label1(), "");
  EXPECT_EQ(r.m.KeyPressed, 6) << "the key now plays the higher of its two slots";
}

TEST(Keyboard, ResetDuringARebindingBindsNothing) {
  Rig r;
  r.host.SetHScroll1(1);
  r.host.At(0, Kind::Reset);            // a program of zeros runs
  r.host.At(3, Kind::Button, 4);        // handled in a pump call of the run loop
  std::int32_t pcAfterReset = -1;
  r.host.At(6, Kind::Reset);            // inside the rebinding's wait
  r.host.AtCall(6, [&] { pcAfterReset = r.m.ProgramCounter; });
  r.host.At(9, Kind::KeyDown, 65);
  r.host.At(12, Kind::Exit);
  r.Run(1000);
  EXPECT_EQ(pcAfterReset, 0x200);
  EXPECT_EQ(r.m.KeyMap[5], 101) << "unchanged";
  EXPECT_EQ(r.host.Command1Caption(4), "5");
  EXPECT_EQ(r.host.Label1(), "Waiting for key...") << "the label stays until a later wait ends";
  EXPECT_EQ(r.m.LastKeyCode, 65);
  EXPECT_GT(r.m.gate.executed, 3u) << "the new run went on";
}

TEST(Keyboard, ARebindingStartedIdleIsAbandonedByARunThatStartsAndStopsInsideIt) {
  Rig r;
  r.host.SetEchoMessages(false);
  r.host.At(0, Kind::Button, 4);
  r.host.At(2, Kind::Reset);
  // The run started inside the wait stops at once: a fetch past the end of memory.
  r.host.AtCall(2, [&] { r.m.ProgramCounter = 0x2000; });
  r.host.At(4, Kind::KeyDown, 65);
  r.Run(100);
  EXPECT_TRUE(r.m.faulted);
  EXPECT_EQ(r.m.KeyMap[5], 101);
  EXPECT_EQ(r.host.Command1Caption(4), "5");
}

// Each click during a rebinding used to start a wait inside the one before: enough clicks
// overflowed the stack. Now they join the wait, and the next key still binds every button.
TEST(Keyboard, AHundredThousandClicksDuringARebindingKeepTheDepthAndBindEveryButton) {
  for (const bool running : {false, true}) {
    Rig r;
    r.host.SetHScroll1(1);
    if (running) r.host.At(0, Kind::Reset);  // a program of zeros: the click comes in a pass's pump call
    r.host.At(1, Kind::Button, 4);
    int depthAtThousand = 0;
    std::size_t heapAtThousand = 0, heapAtEnd = 0;
    for (int i = 0; i < 100000; ++i) {
      r.host.At(2, Kind::Button, i % 16);
      if (i == 999) r.host.AtCall(2, [&] { depthAtThousand = r.host.maxPumpDepth(); heapAtThousand = HeapInUse(); });
    }
    std::string labelWhileWaiting;
    r.host.AtCall(2, [&] { labelWhileWaiting = r.host.Label1(); heapAtEnd = HeapInUse(); });
    r.host.At(3, Kind::KeyDown, 71);
    r.host.At(4, Kind::Exit);
    r.Run(UINT64_MAX);
    EXPECT_EQ(labelWhileWaiting, "Waiting for key...");
    EXPECT_EQ(r.host.maxPumpDepth(), depthAtThousand) << "running=" << running;
    EXPECT_EQ(r.host.maxPumpDepth(), running ? 2 : 1) << "running=" << running;
    EXPECT_LE(long(heapAtEnd) - long(heapAtThousand), 4096) << "running=" << running;
    std::printf("clicks (%s): pump depth %d, heap in use %zu bytes after 1,000 clicks, %zu after 100,000\n",
                running ? "running" : "idle", r.host.maxPumpDepth(), heapAtThousand, heapAtEnd);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(r.m.KeyMap[std::size_t(kKeypad[std::size_t(i)].slot)], 71) << i;
      EXPECT_EQ(r.host.Command1Caption(i), "G") << i;
    }
    EXPECT_EQ(r.host.Label1(), "");
    EXPECT_EQ(r.m.KeyPressed, 0) << "G was no key when it arrived";
  }
}

TEST(Keyboard, RunsInsideAnIdleRebindingDoNotDeepenItAndOnlyTheLastButtonBinds) {
  // While idle a rebinding waits; a Reset there runs the program inside that wait. Here each run
  // stops at once (a return with an empty stack), then a button is clicked in the same wait,
  // a thousand times over. Each run abandons the buttons before it.
  Rig r;
  r.host.SetEchoMessages(false);
  r.host.AtCall(0, [&] { r.m.Memory[0x200] = 0x00; r.m.Memory[0x201] = 0xEE; });
  r.host.At(0, Kind::Button, 4);
  int cycles = 0, depthAtTen = 0;
  r.host.SetPumpHook([&](PumpKind kind) {
    if (kind != PumpKind::Wait || r.m.running) return;
    if (cycles == 1000) {
      r.form.Handle(Kind::KeyDown, 71);
      return;
    }
    r.form.Handle(Kind::Reset);
    r.form.Handle(Kind::Button, cycles % 16);
    if (++cycles == 10) depthAtTen = r.host.maxPumpDepth();
  });
  r.host.AtCall(UINT64_MAX, {});  // the wait ends by the key, not by a spent script
  r.Run(UINT64_MAX);
  EXPECT_EQ(cycles, 1000);
  EXPECT_TRUE(r.m.faulted);
  EXPECT_EQ(r.host.maxPumpDepth(), depthAtTen);
  EXPECT_LE(r.host.maxPumpDepth(), 2);
  const std::size_t last = 999 % 16;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(r.host.Command1Caption(i), std::size_t(i) == last ? "G" : std::string(kKeypad[std::size_t(i)].caption)) << i;
  }
  EXPECT_EQ(r.m.KeyMap[std::size_t(kKeypad[last].slot)], 71);
  EXPECT_EQ(r.host.Label1(), "");
}

}  // namespace
}  // namespace pw::test
