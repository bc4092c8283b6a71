#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/options.h"
#include "app/run_outputs.h"
#include "frontend/form1.h"
#include "frontend/rom_loading.h"
#include "host/headless_host.h"

namespace pw {
namespace {

void Complain(const std::string& text) { std::fprintf(stderr, "pixelwren: %s\n", text.c_str()); }

}  // namespace

int RunHeadless(const Options& options) {
  HeadlessHost host;
  Form1 form(host);
  Machine& m = form.machine();
  host.SetEchoMessages(true);  // the fault's message and the refusal of a bad file
  host.SetTickEvery(options.tickEvery);
  host.SetMaxInstructions(options.maxInstructions);

  OutputStream trace;
  std::string error;
  if (!options.tracePath.empty()) {
    if (!trace.Open(options.tracePath, error)) {
      Complain(error);
      return 1;
    }
    host.Text1().SetStream([&trace](std::string_view piece) { trace.Write(piece); });
  }

  // A stop of the debugger ends the run there, unless a step or continue event is still to come.
  Debugger& debugger = form.debugger();
  for (std::int32_t address : options.breakpoints) debugger.SetBreakpoint(address, true);
  std::size_t stepsToCome = std::size_t(std::count_if(options.events.begin(), options.events.end(), [](const ScriptEvent& e) {
    return e.event.kind == UserEvent::Kind::Step || e.event.kind == UserEvent::Kind::Continue;
  }));
  bool stoppedThere = false;
  debugger.SetStopListener([&] {
    if (stepsToCome > 0) return;
    stoppedThere = true;
    form.Handle(UserEvent::Kind::Exit);
  });

  bool romLoaded = false;
  bool badOpen = false;
  // Start-up has run by now (the host's Run begins with it): the settings follow, then
  // File > Open ROM with the file, whose run lasts until a stop condition.
  host.AtCall(0, [&] {
    if (!options.debug) host.SetCheck1(false);
    host.SetHScroll1(options.speed);
    romLoaded = LoadRom(m, options.rom);
    host.EndProgram();  // no scripted event is delivered to a machine that has stopped
  });
  // The host delivers its script in order, so events given out of order are sorted by time.
  std::vector<ScriptEvent> events = options.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
  for (const ScriptEvent& e : events) {
    if (e.event.kind == UserEvent::Kind::Step || e.event.kind == UserEvent::Kind::Continue) {
      host.AtCall(e.at, [&form, &stepsToCome, event = e.event] {
        --stepsToCome;
        form.Handle(event);
      });
      continue;
    }
    if (e.event.kind != UserEvent::Kind::File) {
      host.At(e.at, e.event);
      continue;
    }
    // As File > Open ROM with this file; one that is refused ends the run.
    host.AtCall(e.at, [&m, &form, &badOpen, path = e.event.path] {
      if (!LoadRom(m, path)) {
        badOpen = true;
        form.Handle(UserEvent::Kind::Exit);
      }
    });
  }

  host.Run();

  if (!trace.Close(error)) {
    Complain(error);
    return 1;
  }
  if (!romLoaded) return 1;  // the host has shown why

  RunSummary run;
  run.clock = host.clock();
  run.stop = badOpen ? "file" : m.faulted ? "fault" : host.stalled()         ? "waiting"
             : host.stoppedAtLimit() ? "limit"
                                     : "ended";
  if (stoppedThere) {
    run.stop = debugger.LastReason() == StopReason::Step ? "step" : "break";
    run.stopAt = debugger.LastStopAddress();
  }
  int status = badOpen ? 1 : m.faulted ? 2 : 0;
  const auto fail = [&](const std::string& why) {
    Complain(why);
    status = 1;
  };
  if (!options.screenshotPath.empty() && !WritePng(host.Picture1(), options.screenshotPath, error)) fail(error);
  if (!options.statePath.empty() && !WriteWhole(options.statePath, StateJson(m, run), error)) fail(error);
  if (!options.memoryPath.empty() &&
      !WriteWhole(options.memoryPath,
                  std::string_view(reinterpret_cast<const char*>(m.Memory.data()), m.Memory.size()), error)) {
    fail(error);
  }
  return status;
}

}  // namespace pw
