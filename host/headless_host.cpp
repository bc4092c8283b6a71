#include "host/headless_host.h"

#include <algorithm>
#include <cstdio>

#include "common/keypad.h"
#include "host/file_read.h"

namespace pw {

HeadlessHost::HeadlessHost()
    : picture1_(kSurfaceWidth, kSurfaceHeight), picture2_(kSurfaceWidth, kSurfaceHeight) {
  for (std::size_t i = 0; i < kKeypad.size(); ++i) captions_[i] = kKeypad[i].caption;
}

HeadlessHost& HeadlessHost::At(std::uint64_t clock, Event::Kind kind, int value) {
  Event e;
  e.at = clock;
  e.kind = kind;
  e.value = value;
  script_.push_back(std::move(e));
  return *this;
}

HeadlessHost& HeadlessHost::AtOpen(std::uint64_t clock, const std::string& path) {
  Event e;
  e.at = clock;
  e.kind = Event::Kind::Open;
  e.path = path;
  script_.push_back(std::move(e));
  return *this;
}

HeadlessHost& HeadlessHost::AtCall(std::uint64_t clock, std::function<void()> call) {
  Event e;
  e.at = clock;
  e.kind = Event::Kind::Call;
  e.call = std::move(call);
  script_.push_back(std::move(e));
  return *this;
}

void HeadlessHost::Run() {
  lastRealTick_ = std::chrono::steady_clock::now();
  events_->Form_Load();
  UpdateGate();
  // While the machine is idle nothing else can happen, so the next event comes at once.
  while (!ended_ && nextEvent_ < script_.size()) {
    const Event e = script_[nextEvent_++];
    Deliver(e);
    UpdateGate();
  }
}

void HeadlessHost::Deliver(const Event& e) {
  using K = Event::Kind;
  switch (e.kind) {
    case K::KeyDown: events_->Form_KeyDown(e.value); break;
    case K::KeyUp: events_->Form_KeyUp(e.value); break;
    case K::Reset: events_->Reset_Click(); break;
    case K::Pause: events_->pausex_Click(); break;
    case K::Button: events_->Command1_Click(e.value); break;
    case K::Debug:
      SetCheck1(!Check1());
      events_->Check1_Click();
      break;
    case K::Speed: SetHScroll1(e.value); break;
    case K::Open:
      dialogAnswers_.insert(dialogAnswers_.begin() + std::ptrdiff_t(nextAnswer_), e.path);
      events_->OpenROM_Click();
      break;
    case K::OpenMenu: events_->OpenROM_Click(); break;
    case K::Exit: events_->Exit_Click(); break;
    case K::About: events_->About_Click(); break;
    case K::Tick: events_->Timer1_Timer(); break;
    case K::Call:
      if (e.call) e.call();
      break;
  }
}

void HeadlessHost::DoEvents(PumpKind kind) {
  ++pumpCalls_;
  if (kind == PumpKind::Wait) ++waitPumps_;
  maxDepth_ = std::max(maxDepth_, ++depth_);
  if (pumpHook_ && !ended_) pumpHook_(kind);
  if (!ended_ && gate_->executed >= maxInstructions_) {
    stoppedAtLimit_ = true;
    events_->Exit_Click();
  }
  if (!ended_ && timerEnabled_) {
    if (tickEvery_ > 0) {
      while (!ended_ && clock() >= nextTick_) {
        nextTick_ += tickEvery_;
        events_->Timer1_Timer();
      }
    } else {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastRealTick_ >= std::chrono::milliseconds(17)) {
        lastRealTick_ = now;
        events_->Timer1_Timer();
      }
    }
  }
  const std::size_t before = nextEvent_;
  while (!ended_ && nextEvent_ < script_.size() && script_[nextEvent_].at <= clock()) {
    const Event e = script_[nextEvent_++];  // a copy: delivering it may pump again
    Deliver(e);
  }
  if (!ended_ && kind == PumpKind::Wait && nextEvent_ == before && nextEvent_ >= script_.size()) {
    // Waiting with nothing left in the script that could end the wait.
    stalled_ = true;
    if (echoMessages_) {
      std::fprintf(stderr, "pixelwren: the program waits (for a key, or paused) and the script has no event left\n");
    }
    events_->Exit_Click();
  }
  --depth_;
  UpdateGate();
}

void HeadlessHost::KeepAlive(bool paused) { DoEvents(paused ? PumpKind::Wait : PumpKind::Pass); }

void HeadlessHost::UpdateGate() {
  if (pumpHook_) {
    gate_->due = 0;
    return;
  }
  std::uint64_t dueClock = UINT64_MAX;
  if (nextEvent_ < script_.size()) dueClock = script_[nextEvent_].at;
  if (timerEnabled_) dueClock = std::min(dueClock, tickEvery_ > 0 ? nextTick_ : clock() + 1024);
  std::uint64_t due = dueClock <= waitPumps_ ? 0 : dueClock - waitPumps_;
  gate_->due = std::min(due, maxInstructions_);
}

void HeadlessHost::SetCommand1Caption(int index, const std::string& caption) {
  if (index >= 0 && index < 16) captions_[index] = caption;
}

std::string HeadlessHost::Command1Caption(int index) const {
  return index >= 0 && index < 16 ? captions_[index] : std::string();
}

void HeadlessHost::MessageBox(const std::string& text, const std::string& title) {
  messages_.push_back({text, title});
  if (echoMessages_) std::fprintf(stderr, "%s\n", text.c_str());
}

std::string HeadlessHost::OpenFileDialog() {
  if (nextAnswer_ < dialogAnswers_.size()) return dialogAnswers_[nextAnswer_++];
  return std::string();
}

FileRead HeadlessHost::ReadFile(const std::string& path, std::size_t maxBytes) {
  return ReadFileBytes(path, maxBytes);
}

void HeadlessHost::Randomize() { ++randomSeeds_; }

double HeadlessHost::Rnd() {
  if (!randoms_.empty()) {
    const double r = randoms_[nextRandom_];
    nextRandom_ = (nextRandom_ + 1) % randoms_.size();
    return r;
  }
  // splitmix64 from a fixed seed: a headless run gives the same numbers every time.
  std::uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace pw
