// CPU > Machine in the window: each choice performs a Reset under the new machine's rules, with
// the ROM last loaded, and the title says which machine runs when it is not Pixelwren's own (and,
// under Automatic, which ROM).
#include "frontend/auto_machine.h"
#include "core/machine.h"
#include "host/qt/picture_box.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

TEST(MachineMenu, EachChoiceResetsUnderItsRulesAndTheTitleNamesIt) {
  WindowRig r;
  // FX29 with V0 = 0x1A: I is 0x1082 on Pixelwren's machine (the digits at 0x1000, VX not
  // masked) and 0x82 on the classic ones (the digits at 0x050, VX & 0xF); then a loop.
  const std::string rom = TempFile("font.ch8", Asm({"LD V0, 0x1A", "LD F, V0", "LD V1, 1", "end: JP end"}));
  QAction* const pixelwren = r.w.machine(0);
  QAction* const chip8 = r.w.machine(1);
  QAction* const schip = r.w.machine(2);
  EXPECT_EQ(pixelwren->text(), "Pixelwren's own");
  EXPECT_EQ(chip8->text(), "CHIP-8");
  EXPECT_EQ(schip->text(), "SUPER-CHIP");
  EXPECT_TRUE(pixelwren->isChecked());
  struct Seen {
    std::string id;
    std::int64_t index = 0;
    QString title;
    bool checked = false;
  };
  std::vector<Seen> seen;
  const auto look = [&](QAction* item) {
    return Do([&, item] { seen.push_back({std::string(r.m.rules.id), r.m.Index, r.w.windowTitle(), item->isChecked()}); });
  };
  const auto ran = [&] { return r.m.Reg[1] == 1; };
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      ran,
      look(pixelwren),
      Do([&] { chip8->trigger(); }),
      [&] { return r.m.rules.id == "chip8" && ran(); },
      look(chip8),
      Do([&] { schip->trigger(); }),
      [&] { return r.m.rules.id == "schip" && ran(); },
      look(schip),
      Do([&] { pixelwren->trigger(); }),
      [&] { return r.m.rules.id == "pixelwren" && r.m.Index == 0x1082; },  // Pixelwren's Reset keeps V1
      look(pixelwren),
  });
  ASSERT_EQ(seen.size(), 4u);
  const Seen want[] = {{"pixelwren", 0x1082, "Pixelwren - by Orvell", true},
                       {"chip8", 0x82, "Pixelwren - by Orvell - CHIP-8", true},
                       {"schip", 0x82, "Pixelwren - by Orvell - SUPER-CHIP", true},
                       {"pixelwren", 0x1082, "Pixelwren - by Orvell", true}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].id, want[i].id) << i;
    EXPECT_EQ(seen[i].index, want[i].index) << i;
    EXPECT_EQ(seen[i].title.toStdString(), want[i].title.toStdString()) << i;
    EXPECT_TRUE(seen[i].checked) << i;
  }
}

// CPU > Machine > Automatic: the tests' own table chooses; the title names the ROM (or says it is
// unknown), the menu shows Automatic, and the screen takes the ROM's colours until a row is chosen.
TEST(MachineMenu, AutomaticNamesTheRomAndShowsItsColours) {
  UseRomDatabase(&kTestRomDatabase);
  WindowRig r;
  const std::string known = TempFile("probe5.ch8", RulesProbe(5));
  const std::string unknown = TempFile("unknown.ch8", Asm({"LD V1, 1", "end: JP end"}));
  QAction* const automatic = r.w.machine(int(kAutomaticMachineRow));
  EXPECT_EQ(automatic->text(), "Automatic (by the CHIP-8 database)");
  struct Seen {
    std::string id;
    QString title;
    bool automaticChecked = false;
    QRgb screen = 0;  // a pixel inside the picture, where nothing is drawn
    QRgb corner = 0;  // the picture area's bottom right corner, beyond the machine's screen
  };
  std::vector<Seen> seen;
  const auto look = [&] {
    return Do([&] {
      const QImage shot = r.w.picture1()->grab().toImage();
      const QRect inside = r.w.picture1()->contentsRect();
      seen.push_back({std::string(r.m.rules.id), r.w.windowTitle(), automatic->isChecked(),
                      shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu,
                      shot.pixel(inside.right(), inside.bottom()) & 0xFFFFFFu});
    });
  };
  r.Run({
      Do([&] { automatic->trigger(); }),
      [&] { return r.m.romFacts.automatic; },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, known}); }),
      [&] { return r.m.rules.id == "modernChip8" && r.m.Index == 0x302; },
      look(),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, unknown}); }),
      [&] { return r.m.rules.id == "chip8" && r.m.Reg[1] == 1; },
      look(),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, known}); }),
      [&] { return r.m.rules.id == "modernChip8" && r.m.Index == 0x302; },
      Do([&] { r.w.machine(0)->trigger(); }),
      [&] { return r.m.rules.Described() && !r.m.romFacts.automatic; },
      look(),
  });
  UseRomDatabase(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  const Seen want[] = {{"modernChip8", "Pixelwren - by Orvell - Modern CHIP-8 - Probe Five (1999)", true, 0x102030},
                       {"chip8", "Pixelwren - by Orvell - CHIP-8 - unknown ROM: runs as CHIP-8 (from its instructions)", true, 0x000000},
                       {"pixelwren", "Pixelwren - by Orvell", false, 0x000000}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].id, want[i].id) << i;
    EXPECT_EQ(seen[i].title.toStdString(), want[i].title.toStdString()) << i;
    EXPECT_EQ(seen[i].automaticChecked, want[i].automaticChecked) << i;
    EXPECT_EQ(seen[i].screen, want[i].screen) << i;
    EXPECT_EQ(seen[i].corner, want[i].screen) << i;  // the unlit colour fills the whole picture area
  }
}

}  // namespace
}  // namespace pw::test
