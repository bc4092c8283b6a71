#include "app/window_outputs.h"

#include "core/machine.h"
#include "frontend/state_file.h"

namespace pw {

bool WindowOutputs::Open(const Options& options, std::string& error) {
  if (!options.statePath.empty() && !state_.Open(options.statePath, error)) return false;
  if (!options.saveStatePath.empty() && !saveState_.Open(options.saveStatePath, error)) return false;
  return state_.OpenDirect(error) && saveState_.OpenDirect(error);
}

void WindowOutputs::Saw(const UserEvent& e, const Machine& m, PumpKind pump, std::uint64_t pumpNumber) {
  // Only events change Paused in a pump call, and each is seen before it is handled.
  if (pumpNumber != pumpNumber_) {
    pumpNumber_ = pumpNumber;
    pausedAtPump_ = m.Paused;
  }
  if (e.kind != UserEvent::Kind::Exit && e.kind != UserEvent::Kind::Unload) return;
  // A wait's pump call with the machine not paused is a wait for a key, inside its instruction.
  abandoned_ = m.running && !m.faulted && (pump == PumpKind::Handler || (pump == PumpKind::Wait && !pausedAtPump_));
}

bool WindowOutputs::Write(const Machine& m, std::uint64_t clock, std::string& error) {
  if (state_.is_open()) {
    RunSummary run;
    run.clock = clock;
    run.stop = m.faulted ? "fault" : m.classic.exited ? "exit" : "ended";
    state_.Write(StateJson(m, run));
    if (!state_.Commit(error)) return false;
  }
  if (saveState_.is_open()) {
    const std::vector<std::uint8_t> state = EncodeState(m, abandoned_);
    saveState_.Write(std::string_view(reinterpret_cast<const char*>(state.data()), state.size()));
    if (!saveState_.Commit(error)) return false;
  }
  return true;
}

}  // namespace pw
