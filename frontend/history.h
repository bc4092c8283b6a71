// The record of a run that Step back and Run back go back through: the whole machine (its
// screen too) every so many instructions, in a bounded ring, and since each of those every change
// that came from outside the machine, placed by the executed count and by where the machine stood
// (between two instructions, in an instruction's first pump call, or in a wait inside one), and
// every random number it drew. Going back to an instruction rebuilds the machine as it stood at
// the start of that instruction's pass: a second machine on a host that answers from the record
// runs from the checkpoint before it, and the result is put in place of the live machine's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/history.h"
#include "core/machine.h"
#include "host/surface.h"

namespace pw {

class History final : public HistoryHooks {
 public:
  // It reaches at least this many instructions back (or to the start of the run).
  static constexpr std::uint64_t kReach = std::uint64_t(1) << 20;
  // A checkpoint at the first pass start this many instructions after the last.
  static constexpr std::uint64_t kEvery = std::uint64_t(1) << 16;
  // The ring's bound, checkpoints and records together, past which the oldest go first.
  static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

  explicit History(Machine& m);
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Kept from the next run (or, while one runs, from its next pass) on; off forgets it all.
  void SetOn(bool on);
  bool on() const { return m_.stops.history.hooks == this; }

  // Puts the machine as it stood at the start of the pass that ran the instruction counted
  // `target` (the pump gate's count before it), paused there. Only at the start of a pass of a
  // running machine, for a target before it. False with why, and nothing changed.
  bool GoBack(std::uint64_t target, std::string& why);
  // The count of the latest stop before `before` that the record reaches; false when none.
  bool StopBefore(std::uint64_t before, std::uint64_t& at) const;
  void NoteStop(std::uint64_t executed);
  // Something outside the record's view changed (an edit of memory): the next pass start keeps
  // the whole machine.
  void MachineChanged();

  // The earliest count it can go back to.
  std::uint64_t Oldest() const;
  // The memory the ring holds now, in bytes.
  std::size_t Bytes() const;

  // HistoryHooks
  void RunStart(Machine& m) override;
  void PassStart(Machine& m) override;
  void HostBegins(Machine& m) override;
  void HostEnds(Machine& m, HostCall where) override;
  void Random(Machine& m, double r) override;

  // The whole machine at a pass start.
  struct Checkpoint {
    explicit Checkpoint(const Machine& m);
    void PutInto(Machine& m) const;
    std::uint64_t executed = 0;
    std::uint64_t records = 0;  // how many records came before it (counted from the first ever)
    MachineState state;
    std::int32_t instructionAddress = 0;
    std::uint16_t opcode = 0;
    std::uint64_t restarts = 0;
    MachineRules rules;
    ClassicState classic;
    std::vector<std::uint8_t> romBytes;
    RomFacts romFacts;
    Surface picture1, picture2;
  };
  // One change from outside: the fields after a call to the host, or a random number.
  struct Record {
    std::uint64_t executed = 0;
    HostCall where = HostCall::Between;
    bool random = false;
    double value = 0;
    std::unique_ptr<LiveFields> fields;  // unless a random number
  };

 private:
  void Clear();
  void Trim(std::uint64_t now);
  void DropOldest();
  void Take(Machine& m);
  bool Replay(const Checkpoint& from, std::uint64_t target, Checkpoint*& result, std::string& why);

  Machine& m_;
  std::deque<Checkpoint> checkpoints_;
  std::deque<Record> log_;
  std::uint64_t dropped_ = 0;  // records dropped from the front of log_
  std::vector<std::uint64_t> stops_;
  std::uint64_t runStart_ = 0;
  bool startKept_ = false;  // the ring still holds the checkpoint at the run's start
  LiveFields before_{};
  std::uint64_t beforeRestarts_ = 0;
  std::size_t recordBytes_ = 0;
  std::unique_ptr<Checkpoint> rebuilt_;
};

}  // namespace pw
