// An Octo source opened in the window: its labels and breakpoints in the debugger's model, and
// live reload: an edit is assembled and restarted with the user's breakpoints kept by label, a
// source that no longer assembles shows its message while the last good program runs on, and
// File > Reload on Change turns it off. The watch's changes are scripted (SourceChanged), but
// for the last test, which waits for the file watch's own signal.
#include <filesystem>
#include <fstream>

#include <QMenu>
#include <QMessageBox>

#include "app/source_session.h"
#include "app/source_window.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

// main at 0x200; "draw" after one instruction, or two when `extra` is given.
std::string Program(const std::string& extra, const std::string& value) {
  return ": main\n" + extra + "  v1 := " + value + "\n  :breakpoint here\n  draw\n  loop again\n" +
         ": draw\n  v2 := 1\n  v3 := 2\n  v4 := 3\n;\n";
}

struct SourceRig {
  WindowRig r;
  AddressLabels labels;
  SourceSession session{r.form, labels, [this](const UserEvent& e) { r.host.DeliverQueued(e); }};
  SourceWindow window{r.w, session};
  fs::path path = TestFolder("", true) / "game.8o";

  SourceRig() {
    r.host.SetSourceAssembler(session.Assembler());
    r.host.AddRomListener([this](const std::string& rom) { session.RomLoaded(rom); });
    r.m.romFacts.sourceChoosesMachine = true;
    session.SetArmsBreakpoints(true);  // as with --debugger
  }
  QStringList FileMenu() const {
    QStringList texts;
    for (QAction* a : r.w.findChild<QMenu*>("File")->actions()) texts << a->text();
    return texts;
  }
};

TEST(SourceReload, AnEditRunsAgainWithTheBreakpointsKeptByLabel) {
  SourceRig s;
  Write(s.path, Program("", "5"));
  std::int32_t drawBefore = -1, drawAfter = -1;
  QStringList menu;
  std::string status;
  std::vector<std::string> sourceLines;
  std::vector<std::int32_t> before, after;
  s.r.Run({
      Do([&] { s.r.host.DeliverQueued({UserEvent::Kind::File, 0, s.path.string()}); }),
      [&] { return s.session.sourcePath() == s.path.string() && s.r.m.gate.executed >= 1; },
      [&] { return s.r.m.Paused; },  // at :breakpoint here
      Do([&] {
        status = s.r.form.debugger().Status();
        for (const std::int32_t a : {0x200, 0x202, 0x206, 0x20C, 0x20E}) sourceLines.push_back(s.session.SourceLineAt(a));
        menu = s.FileMenu();
        drawBefore = s.labels.AddressOf("draw");
        s.r.form.debugger().SetBreakpoint(drawBefore + 2, true);  // the user's, inside draw
        before = s.r.form.debugger().Breakpoints();
        Write(s.path, Program("  v0 := 9\n", "6"));
        s.session.SourceChanged();
      }),
      [&] { return s.r.m.Memory[0x201] == 9 && s.r.m.gate.executed >= 1; },
      Do([&] {
        drawAfter = s.labels.AddressOf("draw");
        after = s.r.form.debugger().Breakpoints();
      }),
  });
  EXPECT_EQ(menu, (QStringList{"Open ROM", "Reload on Change", "Exit"}));
  EXPECT_EQ(status, "Stopped at the breakpoint \"here\" at 0x202 (CHIP-8)");
  // The listing's Source column: the line that placed each address; nothing past the program.
  EXPECT_EQ(sourceLines, (std::vector<std::string>{"2: v1 := 5", "4: draw", "7: v2 := 1", "10: ;", ""}));
  EXPECT_EQ(s.r.m.rules.id, std::string("chip8"));
  EXPECT_EQ(drawBefore, 0x206);
  EXPECT_EQ(before, (std::vector<std::int32_t>{0x202, 0x208}));  // :breakpoint here, and the user's
  EXPECT_EQ(drawAfter, 0x208);
  EXPECT_EQ(after, (std::vector<std::int32_t>{0x204, 0x20A}));
  EXPECT_EQ(s.r.m.Memory[0x203], 6);
}

TEST(SourceReload, ASourceThatNoLongerAssemblesShowsWhyAndTheLastGoodProgramRunsOn) {
  SourceRig s;
  Write(s.path, Program("", "5"));
  bool shown = false, hiddenAgain = false;
  QString text;
  std::uint64_t executed = 0;
  s.r.Run({
      Do([&] { s.r.host.DeliverQueued({UserEvent::Kind::File, 0, s.path.string()}); }),
      [&] { return s.session.sourcePath() == s.path.string() && s.r.m.gate.executed >= 1; },
      Do([&] {
        s.r.form.debugger().SetBreakpoint(0x202, false);  // run on past :breakpoint here
        s.r.form.Handle(UserEvent::Kind::Continue);
        Write(s.path, Program("", "999"));
        executed = s.r.m.gate.executed;
        s.session.SourceChanged();
        shown = s.window.messageBox() && s.window.messageBox()->isVisible();
        if (shown) text = s.window.messageBox()->text();
      }),
      [&] { return s.r.m.gate.executed > executed + 100; },  // still running, not restarted
      Do([&] {
        Write(s.path, Program("", "5"));  // back to what runs
        s.session.SourceChanged();
        hiddenAgain = !s.window.messageBox()->isVisible();
      }),
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(text.contains(QString::fromStdString(s.path.string() + ":2:9: '999' is 0x3E7, and a byte is -0x80 to 0xFF")))
      << text.toStdString();
  EXPECT_TRUE(text.contains("  v1 := 999\n          ^")) << text.toStdString();
  EXPECT_EQ(s.r.m.Memory[0x201], 5);
  EXPECT_TRUE(hiddenAgain);
}

TEST(SourceReload, ReloadOnChangeTurnedOffLeavesTheProgramAsItIs) {
  SourceRig s;
  Write(s.path, Program("", "5"));
  s.r.Run({
      Do([&] { s.r.host.DeliverQueued({UserEvent::Kind::File, 0, s.path.string()}); }),
      [&] { return s.session.sourcePath() == s.path.string(); },
      Do([&] {
        s.window.reloadOnChange()->trigger();  // off
        Write(s.path, Program("", "7"));
        s.session.SourceChanged();
      }),
      [&] { return s.r.m.gate.executed >= 1; },
  });
  EXPECT_FALSE(s.window.reloadOnChange()->isChecked());
  EXPECT_EQ(s.r.m.Memory[0x201], 5);
}

TEST(SourceReload, AFileReplacedByAnEditorIsSeenByTheWatch) {
  SourceRig s;
  Write(s.path, Program("", "5"));
  bool seen = false;
  FileWatch watch([&] {
    seen = true;
    s.r.Resume();
  });
  s.r.Run({
      Do([&] { s.r.host.DeliverQueued({UserEvent::Kind::File, 0, s.path.string()}); }),
      [&] { return s.session.sourcePath() == s.path.string(); },
      Do([&] {
        watch.Watch(s.path.string());
        // As editors save: a new file renamed over the old one.
        const fs::path fresh = s.path.string() + ".new";
        Write(fresh, Program("", "8"));
        fs::rename(fresh, s.path);
        s.r.Hold();  // until the watch tells
      }),
  });
  EXPECT_TRUE(seen);
}

TEST(SourceReload, AROMAfterASourceTakesTheReloadItemAway) {
  SourceRig s;
  Write(s.path, Program("", "5"));
  const std::string rom = TempFile("plain.ch8", {0x12, 0x00});
  QStringList withSource, withRom;
  s.r.Run({
      Do([&] { s.r.host.DeliverQueued({UserEvent::Kind::File, 0, s.path.string()}); }),
      [&] { return s.session.sourcePath() == s.path.string(); },
      Do([&] {
        withSource = s.FileMenu();
        s.r.host.DeliverQueued({UserEvent::Kind::File, 0, rom});
      }),
      [&] { return s.session.sourcePath().empty(); },
      Do([&] { withRom = s.FileMenu(); }),
  });
  EXPECT_EQ(withSource, (QStringList{"Open ROM", "Reload on Change", "Exit"}));
  EXPECT_EQ(withRom, (QStringList{"Open ROM", "Exit"}));
}

}  // namespace
}  // namespace pw::test
