// The host is told of every ROM loaded, as its bytes are stored and before it runs (the window's
// debugger reads the ROM's labels then), and of no file that was refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "tools/asm/assembler.h"

namespace pw::test {
namespace {

TEST(RomListener, HearsOfEveryRomLoadedBeforeItRunsAndOfNoFileRefused) {
  Rig r;
  const std::string first = TempFile("first.ch8", asm_::Assemble("loop: JP loop"));
  const std::string second = TempFile("second.ch8", asm_::Assemble("LD V1, 7\nloop: JP loop"));
  std::vector<std::string> heard;
  std::vector<int> v1WhenHeard, firstByteWhenHeard;
  r.host.AddRomListener([&](const std::string& path) {
    heard.push_back(path);
    v1WhenHeard.push_back(r.m.Reg[1]);
    firstByteWhenHeard.push_back(r.m.Memory[0x200]);
  });
  r.host.At(0, {UserEvent::Kind::File, 0, first});
  r.host.At(50, {UserEvent::Kind::File, 0, TestFolder().string()});  // a folder: refused
  r.host.At(100, {UserEvent::Kind::File, 0, second});
  r.Run(300);
  EXPECT_EQ(heard, (std::vector<std::string>{first, second}));
  EXPECT_EQ(firstByteWhenHeard, (std::vector<int>{0x12, 0x61}));  // stored already
  EXPECT_EQ(v1WhenHeard, (std::vector<int>{0, 0}));  // before the second ROM's first instruction
  EXPECT_EQ(r.m.Reg[1], 7);
}

}  // namespace
}  // namespace pw::test
