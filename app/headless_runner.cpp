// The headless runner in four steps: read every input, open every output, run the script,
// write the outputs at the end.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "app/event_stream.h"
#include "app/options.h"
#include "app/screen_colours.h"
#include "app/png_writer.h"
#include "app/run_outputs.h"
#include "app/source_rom.h"
#include "common/temporary_files.h"
#include "common/text.h"
#include "core/classic/handlers.h"
#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "frontend/debugger.h"
#include "frontend/form1.h"
#include "frontend/laptop_keys.h"
#include "frontend/machine_choice.h"
#include "frontend/rom_loading.h"
#include "frontend/state_file.h"
#include "host/headless_host.h"
#include "romdb/sha1.h"

namespace pw {
namespace {

// A name in a message may hold anything: its control characters are shown escaped.
void Complain(const std::string& text) { std::fprintf(stderr, "pixelwren: %s\n", PrintableText(text).c_str()); }

// Everything the run reads, read before any output is opened; the script's events are read as
// the run goes, and each scripted Open ROM reads its file when it comes.
struct Inputs {
  FileRead rom;
  bool fromState = false;  // --load-state: the run starts from `start`, not from a ROM
  SavedState start;
  EventStream events;  // by clock
};

bool ReadInputs(Host& host, const Options& options, Inputs& in, std::string& error) {
  in.fromState = !options.loadStatePath.empty();
  if (!in.fromState) in.rom = ReadRom(host, options.rom);
  return in.events.Open(options, EventStream::Order::ByClock, error);
}

// The outputs, opened before the run, so that one that cannot be written stops it before
// it starts.
struct Outputs {
  enum Which { kTrace, kScreenshot, kState, kMemory, kSaveState, kCount };
  OutputStream stream[kCount];
  const std::string* path[kCount] = {};
};

bool OpenOutputs(const Options& options, Outputs& out, std::string& error) {
  out.path[Outputs::kTrace] = &options.tracePath;
  out.path[Outputs::kScreenshot] = &options.screenshotPath;
  out.path[Outputs::kState] = &options.statePath;
  out.path[Outputs::kMemory] = &options.memoryPath;
  out.path[Outputs::kSaveState] = &options.saveStatePath;
  // Those written directly (a pipe, a device) only once every other output could be made. On a
  // failure the outputs opened so far are removed: every existing file stays as it was.
  for (int i = 0; i < Outputs::kCount; ++i) {
    if (!out.path[i]->empty() && !out.stream[i].Open(*out.path[i], error)) return false;
  }
  for (OutputStream& s : out.stream) {
    if (!s.OpenDirect(error)) return false;
  }
  return true;
}

// How the run ended.
struct Ending {
  bool romLoaded = false;
  bool abandoned = false;  // the run ended inside an instruction (a wait for a key): not begun
  bool badOpen = false;  // a scripted Open ROM was refused
  std::string scriptFailed;  // a script could not be read on (it changed since it was looked through)
  RunSummary summary;
};

// The clock's steps between two timer ticks under auto, for a ROM on Pixelwren's own machine.
constexpr std::uint64_t kAutoTickEvery = 1000;


// Start-up, the settings, the ROM through File > Open ROM, and the script until a stop condition.
Ending Run(HeadlessHost& host, Form1& form, const Options& options, Inputs& in, OutputStream& trace) {
  const bool ticksScripted = options.facts.timer;
  Machine& m = form.machine();
  Ending end;
  // A trace that cannot be written (a full disk, a reader that has gone) ends the run at once.
  bool writeFailed = false;
  if (trace.is_open()) {
    host.Text1().SetStream([&](std::string_view piece) {
      trace.Write(piece);
      if (trace.failed() && !writeFailed) {
        writeFailed = true;
        form.Handle(UserEvent::Kind::Exit);
      }
    });
  }

  // A stop of the debugger ends the run there, unless a step or continue event is still to come.
  Debugger& debugger = form.debugger();
  for (std::int32_t address : options.breakpoints) debugger.SetBreakpoint(address, true);
  for (const Watch& w : options.watches) debugger.AddWatch(w);
  // A script that steps back has the run recorded for it; any other run pays nothing for it.
  debugger.KeepHistory(options.facts.stepsBack);
  std::size_t stepsToCome = options.facts.goesOn;
  bool stoppedThere = false;
  debugger.SetStopListener([&] {
    if (stepsToCome > 0 || debugger.BackWaiting()) return;  // a back asked during a step follows its stop
    stoppedThere = true;
    form.Handle(UserEvent::Kind::Exit);
  });

  // The pump call the run ended in: inside an instruction (a handler's, or a wait for a key),
  // that instruction was abandoned, and a state saved at the end has it still to run.
  PumpKind lastPump = PumpKind::Pass;
  bool pausedAtLastPump = false;
  if (!options.saveStatePath.empty()) {
    host.SetPumpHook(
        [&](PumpKind kind) {
          lastPump = kind;
          pausedAtLastPump = m.Paused;
        },
        false);  // only the pump calls that reach the host: the run goes as without it
  }

  // Start-up has run by now (the host's Run begins with it): the settings follow, then
  // File > Open ROM with the file (or the state to start from), whose run lasts until a stop
  // condition. A recording of the window says where its first ROM came (rom:SHA1): the
  // runner's ROM opens there, after what the window saw before it.
  const auto loadRom = [&] {
    if (in.fromState) {
      end.romLoaded = true;
      LoadState(m, in.start);  // runs from it, as Open ROM runs a ROM
    } else {
      end.romLoaded = LoadRead(m, options.rom, in.rom);
    }
    // No scripted event is delivered to a machine that has stopped, but a recording of the window
    // goes on as the window went on (a Reset or Open ROM after a fault).
    if (!options.facts.timer) host.EndProgram();
  };
  const bool romScripted = options.facts.rom;
  host.AtCall(0, [&] {
    if (!options.debug) host.SetCheck1(false);
    StartMachine(m, options.machine, options.ipf);
    m.pokes = options.pokes;
    if (options.keys == "laptop") BindLaptopKeys(m);
    // Under auto the ROM decides the machine, so the Speed's default too (frame-paced: 500).
    // A state of XO-CHIP runs under the rules it holds.
    const MachineRules rules = in.fromState ? RulesOfState(in.start)
                               : in.rom.ok  ? PlanRom(m, options.rom, in.rom.bytes, 0, in.rom.assembled).rules.value_or(m.rules)
                                            : m.rules;
    host.SetHScroll1(options.speed.value_or(rules.FramePaced() ? 500 : 0));
    // Under auto a ROM that runs on Pixelwren's own machine ticks by the clock (every run the
    // same); the frame-paced machines tick once a frame.
    if (options.machine == "auto" && !ticksScripted) {
      host.SetTickEvery(rules.FramePaced() ? 0 : options.tickEvery > 0 ? options.tickEvery : kAutoTickEvery);
    }
    if (!romScripted) loadRom();
  });
  bool romDone = false;
  // Each event of the script as the host comes to it.
  const auto schedule = [&](const ScriptEvent& e) {
    using Only = ScriptEvent::Only;
    switch (e.only) {
      case Only::None: break;
      case Only::Random:
        host.AtPumpCall(e.at, e.pump, [&host, value = RandomValue(e.value)] { host.QueueRandom(value); });
        return;
      case Only::Seed: host.AtPumpCall(e.at, e.pump, [&host, state = e.value] { host.SeedRandom(state); }); return;
      case Only::Frame: host.AtFrameEnd(e.at, e.pump); return;
      case Only::Timer: return;
      case Only::Rom:
        if (std::exchange(romDone, true)) return;  // the first alone
        if (!in.fromState && in.rom.ok) {
          const std::string sha1 = romdb::Sha1Text(romdb::Sha1Of(in.rom.bytes));
          if (sha1 != e.event.path) {
            Complain("the script was recorded with another ROM (SHA-1 " + e.event.path + ") than '" + options.rom +
                     "' (SHA-1 " + sha1 + "): the replay may go another way");
          }
        }
        host.AtPumpCall(e.at, e.pump, loadRom);
        return;
    }
    if (GoesOn(e)) {
      host.AtPumpCall(e.at, e.pump, [&form, &stepsToCome, event = e.event] {
        --stepsToCome;
        form.Handle(event);
      });
      return;
    }
    if (e.event.kind != UserEvent::Kind::File) {
      host.AtPump(e.at, e.pump, e.event);
      return;
    }
    // As File > Open ROM with this file, read now; one that is refused ends the run.
    host.AtPumpCall(e.at, e.pump, [&m, &form, &end, path = e.event.path] {
      if (!LoadRom(m, path)) {
        end.badOpen = true;
        form.Handle(UserEvent::Kind::Exit);
      }
    });
  };
  // The script comes in parts of a few hundred events, as the host reaches them.
  host.SetScriptFeed([&] {
    constexpr int kPart = 256;
    ScriptEvent e;
    std::string error;
    for (int i = 0; i < kPart; ++i) {
      if (in.events.Next(e, error)) {
        schedule(e);
        continue;
      }
      if (!error.empty() && end.scriptFailed.empty()) {
        end.scriptFailed = error;
        form.Handle(UserEvent::Kind::Exit);
      }
      return i > 0;
    }
    return true;
  });

  host.Run();
  host.Text1().FlushStream();  // the trace's last block

  RunSummary& run = end.summary;
  run.clock = host.clock();
  run.stop = end.badOpen ? "file" : m.faulted ? "fault" : m.classic.exited ? "exit" : host.stalled() ? "waiting"
             : host.stoppedAtLimit() ? "limit"
                                     : "ended";
  if (stoppedThere) {
    switch (debugger.LastReason()) {
      case StopReason::Step: run.stop = "step"; break;
      case StopReason::Cursor: run.stop = "cursor"; break;
      case StopReason::Watch: run.stop = "watch"; break;
      case StopReason::Back: run.stop = "back"; break;
      default: run.stop = "break"; break;
    }
    run.stopAt = debugger.LastStopAddress();
  }
  end.abandoned = !stoppedThere && !m.faulted &&
                  (lastPump == PumpKind::Handler || (lastPump == PumpKind::Wait && !pausedAtLastPump));
  return end;
}

// The outputs of the end, and each put in place of its target when the run ended well.
int WriteOutputs(Outputs& out, const Ending& end, const Machine& m, const Surface& screen,
                 const std::optional<PaletteColours>& palette) {
  std::string error;
  if (!out.stream[Outputs::kTrace].Close(error)) {
    Complain(error);
    return 1;
  }
  if (!end.romLoaded) return 1;  // the host has shown why
  if (!end.scriptFailed.empty()) {
    Complain(end.scriptFailed);
    return 1;  // nothing replaced: the run did not go as the script said
  }
  int status = end.badOpen ? 1 : m.faulted ? 2 : 0;
  const auto fail = [&](const std::string& why) {
    Complain(why);
    status = 1;
  };
  const auto write = [&](OutputStream& o, std::string_view data) {
    if (!o.is_open()) return;
    o.Write(data);
    if (!o.Close(error)) fail(error);
  };
  if (out.stream[Outputs::kScreenshot].is_open()) {
    std::string png;
    if (MachineScreenPng(m, screen, png, error, palette)) {
      write(out.stream[Outputs::kScreenshot], png);
    } else {
      fail("cannot write '" + *out.path[Outputs::kScreenshot] + "': " + error);
    }
  }
  write(out.stream[Outputs::kState], StateJson(m, end.summary));
  // The running machine's memory: Pixelwren's own 8 KB and one byte, the classic machines' 4 KB.
  write(out.stream[Outputs::kMemory],
        std::string_view(reinterpret_cast<const char*>(m.Memory.data()), std::size_t(m.rules.memorySize)));
  if (out.stream[Outputs::kSaveState].is_open()) {
    const std::vector<std::uint8_t> state = EncodeState(m, end.abandoned);
    write(out.stream[Outputs::kSaveState], std::string_view(reinterpret_cast<const char*>(state.data()), state.size()));
  }
  // Only a run that ended well replaces anything, and all at once: the ending signals wait
  // until the last rename, so that a signal never leaves new outputs beside old ones.
  if (status == 1) return 1;
  const SignalsHeld held;
  for (int i = 0; i < Outputs::kCount; ++i) {
    if (!out.path[i]->empty() && !out.stream[i].Commit(error)) fail(error);
  }
  return status;
}

}  // namespace

int RunHeadless(const Options& options) {
  HeadlessHost host;
  Form1 form(host);
  host.SetEchoMessages(true);  // the fault's message and the refusal of a bad file
  // A script with ticks or frames' ends of its own (a recording of the window) is the timer: no
  // other ticks come, and a frame-paced machine's frames end where it says.
  host.SetTickEvery(options.facts.timer ? HeadlessHost::kNever : options.tickEvery);
  host.SetFramesScripted(options.facts.timer);
  host.SetMaxInstructions(options.maxInstructions);

  // An Octo source given as the ROM runs on the machine its instructions need, unless --machine
  // names one.
  form.machine().romFacts.sourceChoosesMachine = !options.machineGiven;
  host.SetSourceAssembler(
      OctoSourceAssembler([&options] { return ChosenMachineBits(options.machine, options.machineGiven); }, nullptr));
  Inputs inputs;
  std::string error;
  if (!ReadInputs(host, options, inputs, error)) {
    Complain(error);
    return 1;
  }
  if (inputs.fromState) {
    // Read and checked before any output is opened, as a ROM is.
    const FileRead file = host.ReadFile(options.loadStatePath, kMaxStateBytes + 1);
    std::string why = file.ok ? "" : "cannot be read: " + file.error;
    // As Load state reads it: a state with more after it, however long, is damaged.
    if (file.ok && !DecodeState(file.bytes, inputs.start, why) && why.empty()) why = "is not a Pixelwren state";
    if (!why.empty()) {
      Complain("--load-state '" + options.loadStatePath + "' " + why);
      return 1;
    }
    // The options of pacing are judged by the machine the state runs on, not by --machine.
    const std::optional<MachineRules> asked = FindMachine(options.machine);  // none under auto
    const MachineRules& runs = RulesOfState(inputs.start);
    if (asked && options.tickEvery > 0 && runs.FramePaced()) {
      std::fprintf(stderr, "pixelwren: %s\nTry 'pixelwren --help'.\n",
                   PrintableText("--tick-every is not an option of the state of --load-state '" + options.loadStatePath +
                                 "', a state of " + std::string(runs.name) +
                                 ": its timers tick once a frame, and every run is the same")
                       .c_str());
      return 64;
    }
    // --ipf paces a frame-paced machine's state, over the pace it was saved with.
    if (options.ipf > 0 && runs.FramePaced()) inputs.start.rules.instructionsPerFrame = options.ipf;
  }
  Outputs outputs;
  if (!OpenOutputs(options, outputs, error)) {
    Complain(error);
    return 1;
  }
  const Ending end = Run(host, form, options, inputs, outputs.stream[Outputs::kTrace]);
  return WriteOutputs(outputs, end, form.machine(), host.Picture1(), ChosenPalette(options));
}

}  // namespace pw
