#include "core/snapshot.h"

#include "core/machine.h"

namespace pw {

// A field added to the state or to the machine's run fields changes these sizes: it must then be
// added to the snapshot and to ForEachField as well (and the figure here brought up to date). The
// debugger's marks and the pump gate are not the machine's state. Of its rules the fields list the
// row's id, its instructions a frame and the rules of kDatabaseRules (the rest follow from the
// row), so a rule added to the rows needs nothing here.
static_assert(sizeof(MachineState) == 66672, "a new field of MachineState: add it to ForEachField");
static_assert(sizeof(Machine) - sizeof(StopMarks) - sizeof(PumpGate) - sizeof(MachineRules) == 69176,
              "a new field of Machine: add it to MachineSnapshot, TakeSnapshot and ForEachField");

MachineSnapshot TakeSnapshot(const Machine& m) {
  MachineSnapshot s;
  s.state = m;
  s.running = m.running;
  s.restartPending = m.restartPending;
  s.ending = m.ending;
  s.faulted = m.faulted;
  s.faultMessage = m.faultMessage;
  s.InstructionAddress = m.InstructionAddress;
  s.opcode = m.opcode;
  s.runDepth = m.runDepth;
  s.restarts = m.restarts;
  s.executed = m.gate.executed;
  s.notice = m.notice;
  s.machine = std::string(m.rules.id);
  s.rules = m.rules;
  s.classic = m.classic;
  s.romBytes.assign(m.romBytes.begin(), m.romBytes.end());
  s.pokes = m.pokes;
  s.romFacts = m.romFacts;
  return s;
}

}  // namespace pw
