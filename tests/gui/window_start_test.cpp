// The window started as the command line says: --speed and --no-debug set the Speed bar and the
// Debug box before any ROM, as the user would by hand; without them the window keeps its own.
#include "app/options.h"
#include "app/start_settings.h"
#include "tests/gui/window_rig.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

Options Parsed(std::vector<std::string> args) {
  args.insert(args.begin(), "pixelwren");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Options o;
  std::string error;
  EXPECT_TRUE(ParseOptions(int(argv.size()), argv.data(), o, error)) << error;
  return o;
}

TEST(WindowStart, SpeedAndNoDebugSetTheBarAndTheBoxBeforeTheRom) {
  const std::string rom = TempFile("count.ch8", Asm({"loop: ADD V0, 1", "JP loop"}));
  const struct {
    std::vector<std::string> args;
    int speed;
    bool debug;
  } cases[] = {
      {{"--speed", "0", "--no-debug", rom}, 0, false},
      {{"--speed=1000", rom}, 1000, true},
      {{rom}, 500, true},
  };
  for (const auto& c : cases) {
    WindowRig r;
    ApplyStartSettings(r.form, Parsed(c.args));
    EXPECT_EQ(r.w.hscroll1()->value(), c.speed);
    EXPECT_EQ(r.host.HScroll1(), c.speed);
    EXPECT_EQ(r.w.check1()->isChecked(), c.debug);
    EXPECT_EQ(r.host.Check1(), c.debug);
    // The ROM then runs with them: traced or not.
    r.Run({Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
           [&] { return r.m.gate.executed > 20; }});
    EXPECT_EQ(r.host.Text1().Text().empty(), !c.debug);
    EXPECT_EQ(r.w.hscroll1()->value(), c.speed);
  }
}

}  // namespace
}  // namespace pw::test
