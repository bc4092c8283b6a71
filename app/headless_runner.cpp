#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/options.h"
#include "app/png_writer.h"
#include "app/run_outputs.h"
#include "frontend/auto_machine.h"
#include "frontend/form1.h"
#include "frontend/machine_choice.h"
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

  // Every ROM is read before any output is opened.
  const FileRead rom = ReadRom(host, options.rom);
  // The host delivers its script in order, so events given out of order are sorted by time.
  std::vector<ScriptEvent> events = options.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
  std::vector<FileRead> opened;  // the files of the scripted Open ROMs, in the script's order
  for (const ScriptEvent& e : events) {
    if (e.event.kind == UserEvent::Kind::File) opened.push_back(ReadRom(host, e.event.path));
  }

  // Opened before the run, so that an output that cannot be written stops it before it starts.
  struct Output {
    const std::string* path;
    OutputStream stream;
  };
  Output outputs[] = {{&options.tracePath, {}}, {&options.screenshotPath, {}}, {&options.statePath, {}},
                      {&options.memoryPath, {}}};
  Output& trace = outputs[0];
  std::string error;
  for (Output& o : outputs) {
    if (!o.path->empty() && !o.stream.Open(*o.path, error)) {
      Complain(error);
      return 1;  // the outputs opened so far are removed, every existing file stays as it was
    }
  }
  // A trace that cannot be written (a full disk, a reader that has gone) ends the run at once.
  bool writeFailed = false;
  if (trace.stream.is_open()) {
    host.Text1().SetStream([&](std::string_view piece) {
      trace.stream.Write(piece);
      if (trace.stream.failed() && !writeFailed) {
        writeFailed = true;
        form.Handle(UserEvent::Kind::Exit);
      }
    });
  }

  // A stop of the debugger ends the run there, unless a step or continue event is still to come.
  Debugger& debugger = form.debugger();
  for (std::int32_t address : options.breakpoints) debugger.SetBreakpoint(address, true);
  const auto goesOn = [](const ScriptEvent& e) {
    return e.event.kind == UserEvent::Kind::Step || e.event.kind == UserEvent::Kind::StepOut ||
           e.event.kind == UserEvent::Kind::Continue;
  };
  std::size_t stepsToCome = std::size_t(std::count_if(options.events.begin(), options.events.end(), goesOn));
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
    StartMachine(m, options.machine, options.ipf);
    // Under auto the ROM decides the machine, so its Speed too (frame-paced machines: 500).
    const MachineRules rules = rom.ok ? PlanRom(m, options.rom, rom.bytes).rules.value_or(m.rules) : m.rules;
    host.SetHScroll1(options.speedGiven || !rules.FramePaced() ? options.speed : 500);
    romLoaded = LoadRead(m, options.rom, rom);
    host.EndProgram();  // no scripted event is delivered to a machine that has stopped
  });
  std::size_t nextOpen = 0;
  for (const ScriptEvent& e : events) {
    if (goesOn(e)) {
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
    host.AtCall(e.at, [&m, &form, &badOpen, &file = opened[nextOpen++], path = e.event.path] {
      if (!LoadRead(m, path, file)) {
        badOpen = true;
        form.Handle(UserEvent::Kind::Exit);
      }
    });
  }

  host.Run();
  host.Text1().FlushStream();  // the trace's last block

  if (!trace.stream.Close(error)) {
    Complain(error);
    return 1;
  }
  if (!romLoaded) return 1;  // the host has shown why

  RunSummary run;
  run.clock = host.clock();
  run.stop = badOpen ? "file" : m.faulted ? "fault" : m.classic.exited ? "exit" : host.stalled() ? "waiting"
             : host.stoppedAtLimit() ? "limit"
                                     : "ended";
  if (stoppedThere) {
    switch (debugger.LastReason()) {
      case StopReason::Step: run.stop = "step"; break;
      case StopReason::Cursor: run.stop = "cursor"; break;
      default: run.stop = "break"; break;
    }
    run.stopAt = debugger.LastStopAddress();
  }
  int status = badOpen ? 1 : m.faulted ? 2 : 0;
  const auto fail = [&](const std::string& why) {
    Complain(why);
    status = 1;
  };
  const auto write = [&](Output& o, std::string_view data) {
    if (!o.stream.is_open()) return;
    o.stream.Write(data);
    if (!o.stream.Close(error)) fail(error);
  };
  if (outputs[1].stream.is_open()) {
    std::string png;
    const std::string machine(m.rules.id);
    if (EncodePng(host.Picture1(), png, error, m.rules.Described() ? nullptr : machine.c_str())) {
      write(outputs[1], png);
    } else {
      fail("cannot write '" + options.screenshotPath + "': " + error);
    }
  }
  write(outputs[2], StateJson(m, run));
  write(outputs[3], std::string_view(reinterpret_cast<const char*>(m.Memory.data()), m.Memory.size()));
  // Only a run that ended well replaces anything.
  if (status == 1) return 1;
  for (Output& o : outputs) {
    if (!o.path->empty() && !o.stream.Commit(error)) fail(error);
  }
  return status;
}

}  // namespace pw
