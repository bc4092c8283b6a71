// The window as the desktop entry starts it for a file opened from the file manager: its Exec
// line's arguments, the ROM in the place of %f, start the window as the command line does, and a
// ROM the CHIP-8 database knows runs under Automatic, on the machine the database gives it.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/options.h"
#include "app/source_session.h"
#include "app/start_settings.h"
#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

// The options of the entry's Exec line, with `file` for %f, as the program parses them.
Options EntryOptions(const std::string& file) {
  const std::string entry = ReadAll(std::filesystem::path(PIXELWREN_BINARY_DIR) / "desktop/pixelwren.desktop");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(entry, m, std::regex("\nExec=([^\n]*)")));
  std::istringstream words(m[1].str());
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w == "%f" ? file : w);
  EXPECT_FALSE(args.empty());
  EXPECT_EQ(args.empty() ? "" : args.front(), "pixelwren");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Options options;
  std::string error;
  EXPECT_TRUE(ParseOptions(int(argv.size()), argv.data(), options, error)) << error;
  EXPECT_EQ(options.rom, file);
  return options;
}

TEST(DesktopEntry, OpensAKnownRomUnderAutomatic) {
  UseRomDatabase(&kTestRomDatabase);
  const std::string known = TempFile("probe5.ch8", RulesProbe(5));
  const Options options = EntryOptions(known);
  // As the window starts: the machine of the command line, then the ROM as if opened.
  WindowRig r;
  StartMachine(r.m, options.machine, options.ipf);
  ApplyStartSettings(r.form, options);
  r.Run({Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, options.rom}); }),
         [&] { return r.m.rules.id == "modernChip8" && r.m.Index == 0x302; }});
  UseRomDatabase(nullptr);
  EXPECT_TRUE(r.m.romFacts.automatic);
  EXPECT_TRUE(r.w.machine(int(kAutomaticMachineRow))->isChecked());
  EXPECT_EQ(r.w.windowTitle().toStdString(), "Pixelwren - by Orvell - Modern CHIP-8 - Probe Five (1999)");
}

// A source in Octo's language, of the entry's second type: assembled as the window assembles
// what it opens, it runs under Automatic on the machine recognised for it.
TEST(DesktopEntry, OpensAnOctoSourceUnderAutomatic) {
  const std::string source = TempFile("game.8o", {});
  std::ofstream(source, std::ios::trunc) << ": main\n  hires\n  v1 := 7\n  loop again\n";
  const Options options = EntryOptions(source);
  WindowRig r;
  StartMachine(r.m, options.machine, options.ipf);
  r.m.romFacts.sourceChoosesMachine = !options.machineGiven;
  AddressLabels labels;
  SourceSession session(r.form, labels, [&r](const UserEvent& e) { r.host.DeliverQueued(e); });
  r.host.SetSourceAssembler(session.Assembler());
  r.host.AddRomListener([&session](const std::string& rom) { session.RomLoaded(rom); });
  r.Run({Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, options.rom}); }),
         [&] { return r.m.Reg[1] == 7; }});
  EXPECT_EQ(session.sourcePath(), source);
  EXPECT_TRUE(r.m.romFacts.automatic);
  EXPECT_EQ(std::string(r.m.rules.id), "schip");  // hires: SUPER-CHIP's
}

}  // namespace
}  // namespace pw::test
