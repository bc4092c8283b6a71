// What a record of the run for stepping back (frontend/history.h) is told by the run loop: the
// start of a run, a pass start once its due count has come, each call to the host (a pump, a
// keep-alive, a frame's wait) and the random numbers the machine draws. Without a recorder the
// loop pays one test of a count at a marked pass, and nothing in its quick passes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/classic/state.h"
#include "core/machine_state.h"

namespace pw {

struct Machine;

// Where the machine stood when a call to the host ended: between two instructions (a pass's pump
// calls, a paused pass, a frame's end), in an instruction's first pump call (before it reads or
// changes anything), or in a wait inside an instruction (FX0A, a key rebinding).
enum class HostCall : std::uint8_t { Between, Handler, Wait };

// Everything of the machine that events can change without a restart: the whole state but the
// memory and the stack, and what only the frame-paced machines hold but their screen's rows (which,
// like memory, only instructions and restarts change). Kept as bytes, so that a copy and a
// comparison are one memcpy and one memcmp each.
struct LiveFields {
  static constexpr std::size_t kStart = offsetof(MachineState, Reg);
  static constexpr std::size_t kTail = sizeof(MachineState) - kStart;
  static constexpr std::size_t kClassic = offsetof(ClassicState, screen);
  static_assert(offsetof(ClassicState, screen) + sizeof(ClassicState::screen) + alignof(ClassicState) > sizeof(ClassicState),
                "the screen last: the fields before it are the live ones");
  unsigned char tail[kTail];
  unsigned char classic[kClassic];

  void Take(const MachineState& s, const ClassicState& c) {
    std::memcpy(tail, reinterpret_cast<const unsigned char*>(&s) + kStart, kTail);
    std::memcpy(classic, &c, sizeof classic);
  }
  void Put(MachineState& s, ClassicState& c) const {
    std::memcpy(reinterpret_cast<unsigned char*>(&s) + kStart, tail, kTail);
    std::memcpy(reinterpret_cast<unsigned char*>(&c), classic, sizeof classic);
  }
  bool Same(const MachineState& s, const ClassicState& c) const {
    return std::memcmp(tail, reinterpret_cast<const unsigned char*>(&s) + kStart, kTail) == 0 &&
           std::memcmp(classic, &c, sizeof classic) == 0;
  }
};

class HistoryHooks {
 public:
  virtual void RunStart(Machine& m) = 0;   // start_cpu begins
  virtual void PassStart(Machine& m) = 0;  // a pass begins with the gate's own due count reached
  virtual void HostBegins(Machine& m) = 0;  // the outermost call to the host begins ...
  virtual void HostEnds(Machine& m, HostCall where) = 0;  // ... and has ended
  virtual void Random(Machine& m, double r) = 0;  // the host gave the machine this number

 protected:
  ~HistoryHooks() = default;
};

// The machine's link to its recorder: the calls to the host nest (a rebinding waits inside a
// pump call), and only the outermost is told.
struct HistoryLink {
  HistoryHooks* hooks = nullptr;
  int depth = 0;
  bool betweenPumps = false;  // the pump calls now made are a pass's own, between instructions
  // The run's calls to the host under way, recorder or not, and where the outermost of them was
  // made (Between while none is); start_cpu keeps those of a call it was started in apart.
  int calls = 0;
  HostCall stance = HostCall::Between;
};

}  // namespace pw
