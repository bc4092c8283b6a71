// The window's start: the Qt host, Form1 over it, the command line's window options.
#include <optional>

#include <QApplication>

#include <memory>

#include "app/options.h"
#include "app/start_settings.h"
#include "frontend/auto_machine.h"
#include "frontend/form1.h"
#include "frontend/laptop_keys.h"
#include "frontend/machine_choice.h"
#include "host/qt/debugger_window.h"
#include "host/qt/display_check.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"
#include "host/qt/quit_signals.h"
#include "host/qt/window_scale.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"

namespace pw {

int RunWindow(int argc, char** argv, const Options& options) {
  if (!DisplayOpens()) return 1;
  std::optional<StartupFailureGuard> startup(std::in_place);
  PrepareWindowScale(FittingScale(argc, argv, options.scale));
  QApplication app(argc, argv);
  startup.reset();
  QApplication::setApplicationName("Pixelwren");
  QtHost host;
  Form1 form(host);
  form.Handle(UserEvent::Kind::Load);
  const QuitSignals quitSignals([&form] { form.Handle(UserEvent::Kind::Exit); });
  host.SetToneInterrupt(quitSignals.descriptor());
  ApplyStartSettings(form, options);  // --speed, --no-debug
  StartMachine(form.machine(), options.machine, options.ipf);
  if (options.keys == "laptop") BindLaptopKeys(form.machine());
  host.window().ShowCentred();
  std::unique_ptr<DebuggerWindow> debugger;
  if (options.debugger) {
    for (std::int32_t address : options.breakpoints) form.debugger().SetBreakpoint(address, true);
    // The listing of the machine that runs (it may change with CPU > Machine).
    const auto disassemble = [&form](std::uint8_t high, std::uint8_t low) {
      return asm_::DisassembleBytesOn(high, low, asm_::MachineNamed(form.machine().rules.id));
    };
    debugger = std::make_unique<DebuggerWindow>(form.debugger(), disassemble,
                                                [&host](const UserEvent& e) { host.DeliverQueued(e); });
    debugger->ShowBeside(host.window());
  }
  if (!options.rom.empty()) {
    host.DeliverQueued({UserEvent::Kind::File, 0, options.rom});
  }
  return app.exec();
}

}  // namespace pw
