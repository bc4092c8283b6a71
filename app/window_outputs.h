// What the window writes when it ends, as the headless runner writes it at a run's end: the
// machine as JSON (--state) and as a state file (--save-state). Both are opened before the window
// shows, so that one that cannot be written stops it at once, and each is put in place only
// when it has been written whole.
#pragma once
#include <cstdint>
#include <string>

#include "app/options.h"
#include "app/run_outputs.h"
#include "host/pump.h"
#include "host/user_event.h"

namespace pw {

struct Machine;  // core/machine.h

class WindowOutputs {
 public:
  bool Open(const Options& options, std::string& error);
  // Each event, before it is handled, with the kind and the number of the pump call it came in:
  // where the session was when it ended (an instruction left in its own pump call, or in a wait
  // for a key, is saved as not begun, as the runner saves it).
  void Saw(const UserEvent& event, const Machine& m, PumpKind pump, std::uint64_t pumpNumber);
  // At the end, with the runner's clock; false with why.
  bool Write(const Machine& m, std::uint64_t clock, std::string& error);

 private:
  OutputStream state_, saveState_;
  bool abandoned_ = false;
  std::uint64_t pumpNumber_ = UINT64_MAX;
  bool pausedAtPump_ = false;  // at the pump call's start, before its events
};

}  // namespace pw
