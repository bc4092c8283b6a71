// One copy of everything the machine holds, and the one list of its fields. What compares or
// shows machine states (the tests' digest of a run, the fuzzer's, the debugger's registers view)
// takes them from here, so that a field added to the machine cannot be left out of one of them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "common/machine_rules.h"
#include "core/classic/state.h"
#include "core/machine_state.h"
#include "core/notice.h"
#include "core/state_fields.h"
#include "core/rom_facts.h"

namespace pw {

struct Machine;

struct MachineSnapshot {
  MachineState state;
  // The run's own fields (core/machine.h).
  bool running = false, restartPending = false, ending = false, faulted = false;
  std::string faultMessage;
  std::int32_t InstructionAddress = 0;
  std::uint16_t opcode = 0;
  int runDepth = 0;
  std::uint64_t restarts = 0;
  std::uint64_t executed = 0;  // the pump gate's count
  Notice notice = Notice::None;  // what the window's label says of it
  // Which machine runs, and what only the frame-paced machines hold (core/classic/state.h).
  std::string machine;  // its row's id
  MachineRules rules;
  ClassicState classic;
  std::string romBytes;  // the ROM last loaded, byte for byte
  std::vector<std::uint32_t> pokes;  // --poke's
  RomFacts romFacts;     // the CHIP-8 database's word on it, and whether it chooses the machine
};

MachineSnapshot TakeSnapshot(const Machine& m);  // core/snapshot.cpp

// Calls visit(name, value) for every field of a snapshot, always in this order: the machine's
// state (VisitMachineState, the state file's list too), then the run's and the rest. A value is an
// integer or a bool, a std::array of integers (memory: a std::span of its bytes), or a text
// (a std::string).
template <class Visit>
void ForEachField(const MachineSnapshot& s, Visit&& visit) {
  VisitMachineState(s.state, HeldMemory(s.rules), visit);
  visit(std::string_view("running"), s.running);
  visit(std::string_view("restartPending"), s.restartPending);
  visit(std::string_view("ending"), s.ending);
  visit(std::string_view("faulted"), s.faulted);
  visit(std::string_view("faultMessage"), s.faultMessage);
  visit(std::string_view("InstructionAddress"), s.InstructionAddress);
  visit(std::string_view("opcode"), s.opcode);
  visit(std::string_view("runDepth"), s.runDepth);
  visit(std::string_view("restarts"), s.restarts);
  visit(std::string_view("executed"), s.executed);
  visit(std::string_view("notice"), int(s.notice));
  visit(std::string_view("machine"), s.machine);
  visit(std::string_view("instructionsPerFrame"), s.rules.instructionsPerFrame);
  for (const DatabaseRule& rule : kDatabaseRules) visit(rule.name, s.rules.*rule.field);
  visit(std::string_view("keysHeld"), s.classic.keysHeld);
  visit(std::string_view("waitingForKey"), s.classic.waitingForKey);
  visit(std::string_view("pressedInWait"), s.classic.pressedInWait);
  visit(std::string_view("keyReleased"), s.classic.keyReleased);
  visit(std::string_view("flags"), s.classic.flags);
  visit(std::string_view("toneOn"), s.classic.toneOn);
  visit(std::string_view("drewInFrame"), s.classic.drewInFrame);
  visit(std::string_view("exited"), s.classic.exited);
  visit(std::string_view("laptopLayout"), s.classic.laptopLayout);
  visit(std::string_view("planes"), s.classic.planes);
  visit(std::string_view("pattern"), s.classic.pattern);
  visit(std::string_view("pitch"), s.classic.pitch);
  visit(std::string_view("screen"), std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.classic.screen.data()),
                                                                   sizeof s.classic.screen));
  visit(std::string_view("romBytes"), s.romBytes);
  visit(std::string_view("pokes"), s.pokes);
  const RomFacts& f = s.romFacts;
  visit(std::string_view("automatic"), f.automatic);
  visit(std::string_view("recognised"), int(f.recognised));
  visit(std::string_view("machineCodeAt"), f.machineCodeAt);
  visit(std::string_view("platformsPassed"), f.platformsPassed);
  visit(std::string_view("fellBack"), f.fellBack);
  visit(std::string_view("userIpf"), f.userIpf);
  visit(std::string_view("known"), f.known);
  visit(std::string_view("title"), f.title);
  visit(std::string_view("authors"), f.authors);
  visit(std::string_view("release"), f.release);
  visit(std::string_view("description"), f.description);
  visit(std::string_view("platform"), f.platform);
  visit(std::string_view("controls"), f.controls);
  visit(std::string_view("hasColours"), f.hasColours);
  visit(std::string_view("foreground"), f.foreground);
  visit(std::string_view("background"), f.background);
  visit(std::string_view("hasPlaneColours"), f.hasPlaneColours);
  visit(std::string_view("plane2"), f.plane2);
  visit(std::string_view("bothPlanes"), f.bothPlanes);
}

}  // namespace pw
