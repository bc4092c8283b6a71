#include "frontend/history.h"

#include <algorithm>

#include "core/run_loop.h"
#include "core/stops.h"
#include "host/host.h"

namespace pw {
namespace {

// The host of a replay: it answers the machine's calls from the record, and nothing else happens.
// A pump call in an instruction gets the fields the live machine had after its own, a wait gets
// the next of its waits' fields, Rnd the next number drawn; what the record cannot answer (a wait
// it holds nothing more for, a number it does not have) fails the replay, which then ends.
class ReplayHost final : public Host {
 public:
  ReplayHost(const std::deque<History::Record>& log, std::size_t cursor) : log_(log), cursor_(cursor) {}

  void Attach(Machine& m) { m_ = &m; }
  // The instruction about to run, by the count before it.
  void SetInstruction(std::uint64_t executed) { executed_ = executed; }
  std::size_t cursor() const { return cursor_; }
  bool failed() const { return failed_; }
  // The records of this count that come before its instruction: the changes between two.
  void TakeBetween() {
    while (Next(HostCall::Between, false)) Apply();
  }
  // Whether a record of this instruction is left over (its replay took another road).
  bool LeftOver() const { return cursor_ < log_.size() && log_[cursor_].executed == executed_; }

  void DoEvents(PumpKind kind) override {
    if (kind == PumpKind::Pass) return;
    if (Next(kind == PumpKind::Handler ? HostCall::Handler : HostCall::Wait, false)) {
      Apply();
    } else if (kind == PumpKind::Wait) {
      Fail();  // the live machine's wait ended at a change the record holds: none is left
    }
  }
  double Rnd() override {
    if (Next(HostCall::Between, true)) return log_[cursor_++].value;
    Fail();
    return 0;
  }
  FrameWait AwaitFrame(PumpKind) override {
    // A frame's end inside an instruction (FX0A's wait): the record holds the fields after it,
    // the timers' step included.
    DoEvents(PumpKind::Wait);
    return FrameWait::RunOn;
  }
  void KeepAlive(bool) override {}
  void EnableKeyPreview() override {}
  void SetTimer1Enabled(bool) override {}
  void MessageBox(const std::string&, const std::string&) override {}
  std::string OpenFileDialog() override { return {}; }
  void Randomize() override {}
  std::uint64_t RandomPosition() const override { return 0; }  // a replay's numbers come from the record
  void SetRandomPosition(std::uint64_t) override {}
  void Beep(int, int) override {}
  void EndProgram() override {}

 private:
  bool Next(HostCall where, bool random) const {
    if (cursor_ >= log_.size()) return false;
    const History::Record& r = log_[cursor_];
    return r.executed == executed_ && r.random == random && (random || r.where == where);
  }
  void Apply() { log_[cursor_++].fields->Put(*m_, m_->classic); }
  void Fail() {
    failed_ = true;
    m_->MarkEnding();
  }

  const std::deque<History::Record>& log_;
  std::size_t cursor_;
  std::uint64_t executed_ = 0;
  Machine* m_ = nullptr;
  bool failed_ = false;
};

std::size_t SurfaceBytes() { return std::size_t(kSurfaceHeight) * std::size_t((kSurfaceWidth + 63) / 64 + 1) * 8; }

std::size_t RecordBytes(const History::Record& r) {
  return sizeof(History::Record) + (r.fields ? sizeof(LiveFields) : 0);
}

}  // namespace

History::Checkpoint::Checkpoint(const Machine& m)
    : executed(m.gate.executed),
      state(m),
      instructionAddress(m.InstructionAddress),
      opcode(m.opcode),
      restarts(m.restarts),
      rules(m.rules),
      classic(m.classic),
      romBytes(m.romBytes),
      romFacts(m.romFacts),
      picture1(m.host.Picture1()),
      picture2(m.host.Picture2()) {}

void History::Checkpoint::PutInto(Machine& m) const {
  static_cast<MachineState&>(m) = state;
  m.InstructionAddress = instructionAddress;
  m.opcode = opcode;
  m.restarts = restarts;
  m.rules = rules;
  m.classic = classic;
  m.romBytes = romBytes;
  m.romFacts = romFacts;
  m.faulted = false;
  m.faultMessage.clear();
  m.restartPending = false;
  m.gate.SetExecuted(executed);
  m.host.Picture1() = picture1;
  m.host.Picture2() = picture2;
  m.RefreshMarks();
}

History::History(Machine& m) : m_(m) {}

History::~History() { SetOn(false); }

void History::SetOn(bool on) {
  HistoryLink& link = m_.stops.history;
  if (!on) {
    if (link.hooks == this) {
      link.hooks = nullptr;
      link.depth = 0;
      m_.gate.SetOwnDue(UINT64_MAX);
    }
    Clear();
    return;
  }
  if (link.hooks == this) return;
  link.hooks = this;
  link.depth = 0;
  if (m_.running) RunStart(m_);  // the record begins at the next pass
}

void History::Clear() {
  checkpoints_.clear();
  log_.clear();
  dropped_ = 0;
  stops_.clear();
  recordBytes_ = 0;
  startKept_ = false;
}

void History::RunStart(Machine& m) {
  Clear();
  m.stops.history.depth = 0;  // a run started inside a call to the host (an idle rebinding's wait)
  runStart_ = m.gate.executed;
  startKept_ = true;
  m.gate.SetOwnDue(m.gate.executed);  // its first pass start
}

void History::Take(Machine& m) {
  checkpoints_.emplace_back(m);
  checkpoints_.back().records = dropped_ + log_.size();
}

void History::PassStart(Machine& m) {
  // Another machine (CPU > Machine) runs another loop: the record begins again with it.
  if (!checkpoints_.empty() && checkpoints_.back().rules.id != m.rules.id) {
    Clear();
    runStart_ = m.gate.executed;
    startKept_ = true;
  }
  Take(m);
  m.gate.SetOwnDue(m.gate.executed + kEvery);
  Trim(m.gate.executed);
}

void History::HostBegins(Machine& m) {
  before_.Take(m, m.classic);
  beforeRestarts_ = m.restarts;
}

void History::HostEnds(Machine& m, HostCall where) {
  if (m.restarts != beforeRestarts_) {
    // A Reset, Open ROM or a loaded state: the next pass start keeps the whole machine.
    m.gate.SetOwnDue(m.gate.executed);
    return;
  }
  if (before_.Same(m, m.classic)) return;
  Record r;
  r.executed = m.gate.executed;
  r.where = where;
  r.fields = std::make_unique<LiveFields>();
  r.fields->Take(m, m.classic);
  recordBytes_ += RecordBytes(r);
  log_.push_back(std::move(r));
}

void History::Random(Machine& m, double value) {
  Record r;
  r.executed = m.gate.executed;
  r.random = true;
  r.value = value;
  recordBytes_ += RecordBytes(r);
  log_.push_back(std::move(r));
}

void History::MachineChanged() {
  if (on()) m_.gate.SetOwnDue(m_.gate.executed);
}

void History::NoteStop(std::uint64_t executed) {
  if (!on()) return;
  if (stops_.empty() || stops_.back() < executed) stops_.push_back(executed);
}

bool History::StopBefore(std::uint64_t before, std::uint64_t& at) const {
  const std::uint64_t oldest = Oldest();
  for (auto it = stops_.rbegin(); it != stops_.rend(); ++it) {
    if (*it < before) {
      if (*it < oldest) return false;
      at = *it;
      return true;
    }
  }
  return false;
}

std::uint64_t History::Oldest() const { return checkpoints_.empty() ? UINT64_MAX : checkpoints_.front().executed; }

std::size_t History::Bytes() const {
  std::size_t bytes = recordBytes_ + stops_.capacity() * sizeof(std::uint64_t);
  for (const Checkpoint& c : checkpoints_) bytes += sizeof(Checkpoint) + c.romBytes.capacity() + 2 * SurfaceBytes();
  return bytes;
}

void History::DropOldest() {
  checkpoints_.pop_front();
  startKept_ = false;
  const std::uint64_t keep = checkpoints_.empty() ? dropped_ + log_.size() : checkpoints_.front().records;
  while (dropped_ < keep && !log_.empty()) {
    recordBytes_ -= RecordBytes(log_.front());
    log_.pop_front();
    ++dropped_;
  }
}

void History::Trim(std::uint64_t now) {
  // The oldest checkpoint goes once the next one alone reaches far enough back.
  while (checkpoints_.size() >= 2 && checkpoints_[1].executed + kReach <= now) DropOldest();
  while (checkpoints_.size() >= 2 && Bytes() > kMaxBytes) DropOldest();
}

bool History::Replay(const Checkpoint& from, std::uint64_t target, Checkpoint*& result, std::string& why) {
  ReplayHost host(log_, std::size_t(from.records - dropped_));
  Machine r(host);
  host.Attach(r);
  from.PutInto(r);
  r.running = true;
  r.gate.SetDue(0);  // every pump call reaches the replay's host
  for (std::uint64_t e = from.executed;; ++e) {
    host.SetInstruction(e);
    host.TakeBetween();
    if (e == target) break;
    ReplayInstruction(r);
    if (host.failed() || r.Abandoned() || r.gate.executed != e + 1 || host.LeftOver()) {
      why = "the record does not replay at instruction " + std::to_string(e);
      return false;
    }
  }
  r.RefreshMarks();
  rebuilt_ = std::make_unique<Checkpoint>(r);
  result = rebuilt_.get();
  return true;
}

bool History::GoBack(std::uint64_t target, std::string& why) {
  Machine& m = m_;
  const std::uint64_t now = m.gate.executed;
  if (!on()) {
    why = "no record of the run is kept";
    return false;
  }
  if (!m.running || m.faulted) {
    why = "the machine is not running";
    return false;
  }
  if (target < runStart_) {
    why = "this is where the run began";
    return false;
  }
  if (target >= now) {
    why = now == runStart_ ? "this is where the run began" : "there is no instruction to go back over";
    return false;
  }
  auto from = checkpoints_.end();
  for (auto it = checkpoints_.begin(); it != checkpoints_.end() && it->executed <= target; ++it) from = it;
  if (from == checkpoints_.end()) {
    why = startKept_ || target < runStart_ ? "this is where the run began"
                                            : "that is further back than the record reaches (it keeps at least the last " +
                                                  std::to_string(kReach) + " instructions)";
    return false;
  }
  Checkpoint* rebuilt = nullptr;
  if (!Replay(*from, target, rebuilt, why)) return false;
  // The key map is the user's setting, as the buttons' captions show it: a rebinding stays.
  const auto keyMap = m.KeyMap;
  rebuilt->PutInto(m);
  m.KeyMap = keyMap;
  m.Paused = true;
  m.RefreshMarks();
  rebuilt_.reset();
  // What came after the target is history no more: the run goes on from here afresh.
  while (!log_.empty() && log_.back().executed >= target) {
    recordBytes_ -= RecordBytes(log_.back());
    log_.pop_back();
  }
  while (!checkpoints_.empty() && checkpoints_.back().executed >= target) checkpoints_.pop_back();
  while (!stops_.empty() && stops_.back() >= target) stops_.pop_back();
  if (checkpoints_.empty()) startKept_ = target == runStart_;
  Take(m);
  m.gate.SetOwnDue(target + kEvery);
  return true;
}

}  // namespace pw
