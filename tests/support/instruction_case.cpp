#include "tests/support/instruction_case.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "core/startup.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct Snapshot {
  std::array<std::uint8_t, 16> Reg{};
  std::int64_t Index = 0;
  std::int32_t ProgramCounter = 0, StackPointer = 0, DelayTimer = 0, SoundTimer = 0;
  std::array<std::int32_t, kStackSize> Stack{};
  MemoryArray Memory{};
};

Snapshot Take(const Machine& m) {
  Snapshot s;
  s.Reg = m.Reg;
  s.Index = m.Index;
  s.ProgramCounter = m.ProgramCounter;
  s.StackPointer = m.StackPointer;
  s.DelayTimer = m.DelayTimer;
  s.SoundTimer = m.SoundTimer;
  s.Stack = m.Stack;
  s.Memory = m.Memory;
  return s;
}

void Put(Machine& m, const Snapshot& s) {
  m.Reg = s.Reg;
  m.Index = s.Index;
  m.StackPointer = s.StackPointer;
  m.DelayTimer = s.DelayTimer;
  m.SoundTimer = s.SoundTimer;
  m.Stack = s.Stack;
  m.Memory = s.Memory;
}

std::int64_t Number(std::string_view text) {
  std::size_t used = 0;
  const std::string t(text);
  long long v = 0;
  if (t.size() > 2 && t[0] == '0' && t[1] == 'b') {
    v = std::stoll(t.substr(2), &used, 2);
    used += 2;
  } else {
    v = std::stoll(t, &used, 0);
  }
  if (used != t.size()) ADD_FAILURE() << "bad number in a state: " << t;
  return v;
}

// "M[0x300..0x30F]" gives M, 0x300, 0x30F; "VA" gives V, 10, 10.
void Apply(std::string_view state, Snapshot& s) {
  std::istringstream words{std::string(state)};
  std::string word;
  while (words >> word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
      ADD_FAILURE() << "a state word without '=': " << word;
      continue;
    }
    const std::string key = word.substr(0, eq);
    std::vector<std::int64_t> values;
    for (std::size_t at = eq + 1; at <= word.size();) {
      std::size_t comma = word.find(',', at);
      if (comma == std::string::npos) comma = word.size();
      values.push_back(Number(std::string_view(word).substr(at, comma - at)));
      at = comma + 1;
    }
    auto fill = [&](auto& array, std::int64_t first, std::int64_t last, const char* what) {
      const bool range = last != first;
      if (range && values.size() != 1) ADD_FAILURE() << "a range takes one value: " << word;
      const std::int64_t end = range ? last : first + std::int64_t(values.size()) - 1;
      for (std::int64_t i = first; i <= end; ++i) {
        if (i < 0 || i >= std::int64_t(array.size())) {
          ADD_FAILURE() << what << " index out of range: " << word;
          return;
        }
        using T = std::remove_reference_t<decltype(array[0])>;
        array[std::size_t(i)] = T(range ? values[0] : values[std::size_t(i - first)]);
      }
    };
    if (key[0] == 'V' && (key.size() == 2 || (key.size() == 6 && key.compare(2, 3, "..V") == 0))) {
      fill(s.Reg, Number(std::string("0x") + key[1]), Number(std::string("0x") + key.back()), "register");
    } else if ((key[0] == 'M' || key[0] == 'S') && key.size() > 3 && key[1] == '[' && key.back() == ']') {
      const std::string inside = key.substr(2, key.size() - 3);
      const std::size_t dots = inside.find("..");
      const std::int64_t first = Number(inside.substr(0, dots));
      const std::int64_t last = dots == std::string::npos ? first : Number(inside.substr(dots + 2));
      if (key[0] == 'M') {
        fill(s.Memory, first, last, "memory");
      } else {
        fill(s.Stack, first, last, "stack");
      }
    } else if (values.size() != 1) {
      ADD_FAILURE() << "one value expected: " << word;
    } else if (key == "I") {
      s.Index = values[0];
    } else if (key == "PC") {
      s.ProgramCounter = std::int32_t(values[0]);
    } else if (key == "SP") {
      s.StackPointer = std::int32_t(values[0]);
    } else if (key == "DT") {
      s.DelayTimer = std::int32_t(values[0]);
    } else if (key == "ST") {
      s.SoundTimer = std::int32_t(values[0]);
    } else {
      ADD_FAILURE() << "unknown state word: " << word;
    }
  }
}

std::string Hex(std::int64_t v) {
  std::ostringstream out;
  if (v < 0) {
    out << v;
  } else {
    out << "0x" << std::hex << std::uppercase << v;
  }
  return out.str();
}

void ExpectSame(const Snapshot& want, const Snapshot& got) {
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(int(got.Reg[std::size_t(k)]), int(want.Reg[std::size_t(k)])) << "V" << "0123456789ABCDEF"[k];
  }
  EXPECT_EQ(Hex(got.Index), Hex(want.Index)) << "I";
  EXPECT_EQ(Hex(got.ProgramCounter), Hex(want.ProgramCounter)) << "PC";
  EXPECT_EQ(got.StackPointer, want.StackPointer) << "SP";
  EXPECT_EQ(got.DelayTimer, want.DelayTimer) << "DT";
  EXPECT_EQ(got.SoundTimer, want.SoundTimer) << "ST";
  int shown = 0;
  for (std::size_t i = 0; i < want.Stack.size() && shown < 8; ++i) {
    if (got.Stack[i] != want.Stack[i]) {
      ADD_FAILURE() << "S[" << i << "] is " << Hex(got.Stack[i]) << ", expected " << Hex(want.Stack[i]);
      ++shown;
    }
  }
  for (std::size_t a = 0; a < want.Memory.size() && shown < 16; ++a) {
    if (got.Memory[a] != want.Memory[a]) {
      ADD_FAILURE() << "M[" << Hex(std::int64_t(a)) << "] is " << int(got.Memory[a]) << ", expected "
                    << int(want.Memory[a]);
      ++shown;
    }
  }
}

// The program at 0x200 and the case's state before it.
Snapshot Before(const InstructionCase& c) {
  std::string source;
  for (const std::string& line : c.program) source += line + "\n";
  const std::vector<std::uint8_t> program = Asm(source);
  Snapshot s;
  std::copy(program.begin(), program.end(), s.Memory.begin() + kProgramStart);
  Apply(c.before, s);
  return s;
}

// What a Reset leaves of it: the font in place and the run at 0x200.
Snapshot AfterReset(Snapshot s) {
  std::copy(Font.begin(), Font.end(), s.Memory.begin() + kFontAddress);
  s.ProgramCounter = kProgramStart;
  return s;
}

}  // namespace

void SetState(Machine& m, std::string_view words) {
  Snapshot s = Take(m);
  Apply(words, s);
  Put(m, s);
  m.ProgramCounter = s.ProgramCounter;
}

void ExpectState(const Machine& m, std::string_view words) {
  const Snapshot got = Take(m);
  Snapshot want = got;
  Apply(words, want);
  ExpectSame(want, got);
}

void RunCase(const InstructionCase& c) {
  SCOPED_TRACE(c.name);
  const Snapshot start = Before(c);

  Rig r;
  if (!c.randoms.empty()) r.host.SetRandomSequence(c.randoms);
  r.BeforeStart([&] { Put(r.m, start); }).Start();
  r.Run(std::uint64_t(c.steps));

  Snapshot want = AfterReset(start);
  want.ProgramCounter += 2 * c.steps;
  Apply(c.after, want);
  ExpectSame(want, Take(r.m));

  if (c.fault) {
    EXPECT_TRUE(r.m.faulted);
    ASSERT_EQ(r.host.messages().size(), 1u);
    EXPECT_NE(r.host.messages()[0].text.find(c.fault), std::string::npos) << r.host.messages()[0].text;
  } else {
    EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
    EXPECT_EQ(r.m.gate.executed, std::uint64_t(c.steps));
  }
}

void RunCaseWithResetInFirstPump(const InstructionCase& c) {
  SCOPED_TRACE(c.name);
  const Snapshot start = Before(c);

  Rig r;
  if (!c.randoms.empty()) r.host.SetRandomSequence(c.randoms);
  Snapshot atPump;
  bool pumped = false;
  r.BeforeStart([&] { Put(r.m, start); }).Start();
  r.InFirstPump([&] {
    pumped = true;
    atPump = Take(r.m);
    r.form.Handle(Kind::Reset);
  });
  r.InFirstPump(Kind::Pause);
  r.Run(10);

  ASSERT_TRUE(pumped);
  EXPECT_EQ(atPump.ProgramCounter, kProgramStart + 2);  // the handler was running
  ExpectSame(AfterReset(start), Take(r.m));
  EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
  EXPECT_EQ(r.m.gate.executed, 0u);
  EXPECT_EQ(r.host.Text1().Text().find("\r\n"), std::string::npos) << "the abandoned line got its end";
}

}  // namespace pw::test
