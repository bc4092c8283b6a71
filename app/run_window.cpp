// The window's start: the Qt host, Form1 over it, the command line's window options.
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/machine_listing.h"
#include "app/options.h"
#include "app/record_window.h"
#include "app/screen_colours.h"
#include "common/palettes.h"
#include "common/text.h"
#include "app/start_settings.h"
#include "app/window_outputs.h"
#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "frontend/debugger.h"
#include "frontend/form1.h"
#include "frontend/gamepad_map.h"
#include "frontend/keys_help.h"
#include "frontend/laptop_keys.h"
#include "frontend/machine_choice.h"
#include "host/qt/debugger_window.h"
#include "app/source_session.h"
#include "app/source_window.h"
#include "host/qt/display_check.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"
#include "host/qt/quit_signals.h"
#include "host/qt/window_scale.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"
#include "tools/asm/symbols.h"

namespace pw {
namespace {

// The View menu's settings as the command line gives them.
void ApplyViewOptions(QtHost& host, const Options& options) {
  if (options.palette) host.ChoosePalette(*options.palette);
  if (options.colours) host.ChooseColours(*options.colours);
  if (options.fade > 0) host.SetFade(options.fade);
  host.SetVolume(options.volume);
  if (options.mute) host.SetMuted(true);
  if (options.pauseUnfocused) host.SetPauseUnfocused(true);
  if (options.gamepad) host.StartGamepads();
}

}  // namespace

int RunWindow(int argc, char** argv, const Options& options) {
  // A closed standard error (a pipe whose reader has gone) must not end the window at its first
  // message: until the quit signals' handler tells another process's SIGPIPE from the window's
  // own, every SIGPIPE is ignored.
  std::signal(SIGPIPE, SIG_IGN);
  if (!DisplayOpens()) return 1;
  // What the window writes is opened before it shows: a file that cannot be written stops it at
  // once, before a session is lost.
  std::string error;
  WindowOutputs outputs;
  Recording recording;
  if (!outputs.Open(options, error) || (!options.recordPath.empty() && !recording.Open(options.recordPath, error))) {
    std::fprintf(stderr, "pixelwren: %s\n", PrintableText(error).c_str());
    return 1;
  }
  std::optional<StartupFailureGuard> startup(std::in_place);
  std::string scaleNotice;
  PrepareWindowScale(FittingScale(argc, argv, options.scale, &scaleNotice));
  QApplication app(argc, argv);
  startup.reset();
  QApplication::setApplicationName("Pixelwren");
  QtHost host;
  Form1 form(host);
  // What the window shows of the machine: its colours, its keys, what the gamepads press.
  host.SetScreenSource([&form] { return ScreenSourceOf(form.machine()); });
  host.SetKeysHelp([&form] { return KeysHelpOf(form.machine()); });
  host.SetGamepadKeys([&form](std::size_t control) { return GamepadKeyCode(form.machine(), control); });
  form.Handle(UserEvent::Kind::Load);
  const QuitSignals quitSignals([&form] { form.Handle(UserEvent::Kind::Exit); });
  host.SetToneInterrupt(quitSignals.descriptor());
  ApplyStartSettings(form, options);  // --speed, --no-debug
  StartMachine(form.machine(), options.machine, options.ipf);
  form.machine().pokes = options.pokes;
  form.machine().romFacts.sourceChoosesMachine = !options.machineGiven;
  if (options.keys == "laptop") BindLaptopKeys(form.machine());
  ApplyViewOptions(host, options);
  host.window().ShowCentred();
  if (!scaleNotice.empty()) host.ShowNotice(scaleNotice);
  if (options.fullscreen) host.ShowFullScreen(true);
  AddressLabels labels;  // before the window, which shows them
  // An Octo source opened as the ROM: assembled, watched, reloaded when it changes.
  SourceSession session(form, labels, [&host](const UserEvent& e) { host.DeliverQueued(e); });
  host.SetSourceAssembler(session.Assembler());
  session.SetArmsBreakpoints(options.debugger);
  SourceWindow sourceWindow(host.window(), session);
  host.AddRomListener([&session](const std::string& rom) { session.RomLoaded(rom); });
  std::unique_ptr<DebuggerWindow> debugger;
  if (options.debugger) {
    if (!options.symbolsPath.empty() && !asm_::ReadLabels(options.symbolsPath, labels, error)) {
      std::fprintf(stderr, "pixelwren: %s\n", PrintableText(error).c_str());
      return 1;
    }
    for (std::int32_t address : options.breakpoints) form.debugger().SetBreakpoint(address, true);
    for (const Watch& w : options.watches) form.debugger().AddWatch(w);
    form.debugger().KeepHistory(true);  // Step back and Run back
    debugger = std::make_unique<DebuggerWindow>(
        form.debugger(),
        // The listing of the machine that runs (it may change with CPU > Machine).
        MachineListing(form.machine(), labels),
        [&host](const UserEvent& e) { host.DeliverQueued(e); });
    debugger->SetLabels(&labels);
    debugger->disassembly()->SetCodeWalk(MachineCodeWalk(form.machine()));
    debugger->disassembly()->SetWideInstructions(
        [&form](std::uint8_t high, std::uint8_t low) {
          const asm_::Form* f = asm_::FormOf(std::uint16_t(high << 8 | low), asm_::MachinesOf(form.machine().rules.instructions));
          return f ? asm_::FormSize(*f) : 2;
        },
        [&labels, &form](std::span<const std::uint8_t> bytes) {
          return asm_::DisassembleAt(bytes, &labels.byAddress(), asm_::MachinesOf(form.machine().rules.instructions)).text;
        });
    debugger->disassembly()->SetSourceLines([&session](std::int32_t address) {
      return QString::fromStdString(session.SourceLineAt(address));
    });
    // Every ROM loaded starts the walk afresh and brings its labels: a source's own (the session,
    // told first, took them), or, without --symbols, those of the symbol file beside it, if any.
    host.AddRomListener([&labels, &debugger, &session, fixed = !options.symbolsPath.empty()](const std::string& rom) {
      const bool source = session.sourcePath() == rom;
      std::string why;
      const std::string path = asm_::SymbolFileBeside(rom);
      if (!source && !fixed && !asm_::ReadLabels(path, labels, why) && std::filesystem::exists(path)) {
        std::fprintf(stderr, "pixelwren: %s\n", PrintableText(why).c_str());
      }
      std::vector<DebuggerMemory::Region> regions;
      if (const asm_::Program* p = session.program()) {
        for (const asm_::Monitor& m : p->monitors) {
          if (m.reg < 0) regions.push_back({std::int32_t(m.address), m.length, m.base});
        }
      }
      debugger->SetMonitors(std::move(regions));
      debugger->disassembly()->ForgetSeen();
      debugger->SetLabels(&labels);
    });
    debugger->ShowBeside(host.window());
  }
  const auto saw = [&outputs, &form, &host](const UserEvent& e) {
    outputs.Saw(e, form.machine(), host.lastPumpKind(), host.pumpCalls());
  };
  if (options.recordPath.empty()) {
    form.SetEventListener(saw);
  } else {
    RecordingStart start;
    start.machine = options.machine;
    start.ipf = options.ipf;
    start.keys = options.keys;
    // What else the replay's machine and picture need: the pokes, the palette and the colours.
    for (const std::uint32_t poke : options.pokes) {
      std::string word = "--poke 0x" + HexText(poke >> 8) + "=";
      AppendHex(word, poke & 0xFF, 2);
      start.more.push_back(word);
    }
    if (options.palette) start.more.push_back("--palette " + std::string(kPalettes[*options.palette].id));
    if (options.colours) {
      std::string colours = "--colors ";
      for (std::size_t i = 0; i < options.colours->size(); ++i) {
        if (i > 0) colours += ',';
        AppendHex(colours, (*options.colours)[i], 6);
      }
      start.more.push_back(colours);
    }
    RecordWindow(form, host, recording, start, saw);
  }
  if (!options.rom.empty()) {
    host.DeliverQueued({UserEvent::Kind::File, 0, options.rom});
  }
  int status = app.exec();
  // However the window ended (Exit, its closing, a signal), what it writes is written.
  if (!options.recordPath.empty() && !recording.Finish(error)) {
    std::fprintf(stderr, "pixelwren: %s\n", PrintableText(error).c_str());
    status = 1;
  }
  if (!outputs.Write(form.machine(), host.clock(), error)) {
    std::fprintf(stderr, "pixelwren: %s\n", PrintableText(error).c_str());
    status = 1;
  }
  return status;
}

}  // namespace pw
