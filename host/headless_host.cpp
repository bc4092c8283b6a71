#include "host/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/text.h"

namespace pw {

HeadlessHost& HeadlessHost::At(std::uint64_t clock, UserEvent event) {
  Scripted s;
  s.at = clock;
  s.event = std::move(event);
  script_.push_back(std::move(s));
  return *this;
}

HeadlessHost& HeadlessHost::AtCall(std::uint64_t clock, std::function<void()> call) {
  Scripted s;
  s.at = clock;
  s.call = std::move(call);
  s.isCall = true;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessHost& HeadlessHost::AtPump(std::uint64_t clock, std::uint64_t pump, UserEvent event) {
  At(clock, std::move(event));
  script_.back().pump = pump;
  return *this;
}

HeadlessHost& HeadlessHost::AtPumpCall(std::uint64_t clock, std::uint64_t pump, std::function<void()> call) {
  AtCall(clock, std::move(call));
  script_.back().pump = pump;
  return *this;
}

HeadlessHost& HeadlessHost::AtFrameEnd(std::uint64_t clock, std::uint64_t pump) {
  AtPump(clock, pump, UserEvent{});
  script_.back().frameEnd = true;
  return *this;
}

bool HeadlessHost::FeedMore() {
  while (nextEvent_ >= script_.size() && feed_) {
    // Every entry given has been delivered (each a copy first): only the feed's next part is kept.
    script_.clear();
    nextEvent_ = 0;
    if (!feed_()) feed_ = nullptr;
  }
  return nextEvent_ < script_.size();
}

bool HeadlessHost::NextDue() {
  if (frameCame_ || !Pending()) return false;
  const Scripted& s = script_[nextEvent_];
  if (s.frameEnd && !inFrameEnd_) return false;
  const std::uint64_t now = clock();
  return s.at < now || (s.at == now && (s.pump == 0 || (pumpClock_ == now && pumpAtClock_ >= s.pump)));
}

void HeadlessHost::Run() {
  lastRealTick_ = std::chrono::steady_clock::now();
  Deliver({Kind::Load, 0, {}});
  UpdateGate();
  // While the machine is idle nothing else can happen, so the next event comes at once.
  while (!ended_ && Pending()) {
    const Scripted s = script_[nextEvent_++];
    ++delivered_;
    DeliverScripted(s);
    UpdateGate();
  }
}

void HeadlessHost::DeliverScripted(const Scripted& s) {
  if (s.frameEnd) {
    frameCame_ = inFrameEnd_;  // one taken while idle ends nothing
    return;
  }
  if (!s.isCall) {
    Act(s.event);
  } else if (s.call) {
    s.call();
  }
}

void HeadlessHost::Act(UserEvent event) {
  if (event.kind == Kind::Debug) event.value = Check1() ? 0 : 1;
  if (event.kind == Kind::OpenROM) dialogAnswer_ = event.path;
  events_->Handle(event);
}

void HeadlessHost::DoEvents(PumpKind kind) {
  ++pumpCalls_;
  if (kind == PumpKind::Wait && clock() < kNever) ++waitPumps_;
  // The window counts its pump calls at one clock the same way (QtHost::pumpAtClock).
  if (HScroll1() == 0) {
    pumpClock_ = kNever;
  } else if (clock() == pumpClock_) {
    ++pumpAtClock_;
  } else {
    pumpClock_ = clock();
    pumpAtClock_ = 0;
  }
  maxDepth_ = std::max(maxDepth_, ++depth_);
  if (pumpHook_ && !ended_) {
    ++hookRunning_;
    pumpHook_(kind);
    if (--hookRunning_ == 0 && hookChanged_) {
      pumpHook_ = std::move(nextHook_);
      hookEveryPump_ = nextHookEveryPump_;
      nextHook_ = nullptr;
      hookChanged_ = false;
    }
  }
  if (!ended_ && gate_->Executed() >= maxInstructions_) {
    stoppedAtLimit_ = true;
    Deliver({Kind::Exit, 0, {}});
  }
  if (!ended_ && kind == PumpKind::Wait) SkipStillTime();
  if (!ended_ && timerEnabled_) {
    if (tickEvery_ > 0) {
      while (!ended_ && nextTick_ != kNever && clock() >= nextTick_) {
        nextTick_ = nextTick_ > kNever - tickEvery_ ? kNever : nextTick_ + tickEvery_;
        Deliver({Kind::Tick, 0, {}});
      }
    } else {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastRealTick_ >= std::chrono::milliseconds(17)) {
        lastRealTick_ = now;
        Deliver({Kind::Tick, 0, {}});
      }
    }
  }
  const std::uint64_t before = delivered_;
  while (!ended_ && NextDue()) {
    const Scripted s = script_[nextEvent_++];  // a copy: delivering it may pump again
    ++delivered_;
    DeliverScripted(s);
  }
  if (!ended_ && kind == PumpKind::Wait && delivered_ == before && !Pending()) {
    // Waiting with nothing left in the script that could end the wait.
    stalled_ = true;
    if (echoMessages_) {
      std::fprintf(stderr, "pixelwren: the program waits (for a key, or paused) and the script has no event left\n");
    }
    Deliver({Kind::Exit, 0, {}});
  }
  --depth_;
  UpdateGate();
}

void HeadlessHost::SkipStillTime() {
  // With the script spent there is nothing to move on to; the stall below ends the run. A pump
  // hook may change anything at any pump call, so with one the clock moves a call at a time.
  if (!Pending() || (pumpHook_ && hookEveryPump_)) return;
  const WaitChanges changes = events_->WhatAWaitChanges();
  if (changes == WaitChanges::EveryPass) return;  // each pump call may end a pass that changes it
  std::uint64_t to = script_[nextEvent_].at;
  const bool ticksChange = timerEnabled_ && changes == WaitChanges::AtTicks;
  if (ticksChange) {
    if (tickEvery_ == 0) return;  // the real 17 ms timer: its time must pass
    to = std::min(to, nextTick_);
  }
  const std::uint64_t now = clock();
  if (to <= now) return;
  waitPumps_ += to - now;
  if (pumpClock_ != kNever) {
    pumpClock_ = to;  // this call stands for the first pump call at `to`
    pumpAtClock_ = 0;
  }
  if (timerEnabled_ && tickEvery_ > 0 && !ticksChange && nextTick_ <= to) {
    // The ticks passed over, and one due now, change nothing: they count as done.
    const std::uint64_t passed = (to - nextTick_) / tickEvery_ + 1;
    nextTick_ = passed > (kNever - nextTick_) / tickEvery_ ? kNever : nextTick_ + passed * tickEvery_;
  }
}

Host::FrameWait HeadlessHost::AwaitFrame(PumpKind kind) {
  if (!framesScripted_) {
    DoEvents(kind);
    return FrameWait::Over;
  }
  inFrameEnd_ = true;
  frameCame_ = false;
  DoEvents(kind);
  inFrameEnd_ = false;
  const bool came = std::exchange(frameCame_, false);
  if (came || ended_ || !Pending()) return FrameWait::Over;
  // The window's frame end handled more events at this clock before it was over (a wait's pump
  // calls each move the clock on: its next call is the next clock's).
  if (kind == PumpKind::Wait || script_[nextEvent_].at <= clock()) return FrameWait::Woken;
  return FrameWait::RunOn;
}

void HeadlessHost::KeepAlive(bool paused) { DoEvents(paused ? PumpKind::Wait : PumpKind::Pass); }

void HeadlessHost::UpdateGate() {
  if (pumpHook_ && hookEveryPump_) {
    gate_->SetDue(0);
    return;
  }
  std::uint64_t dueClock = UINT64_MAX;
  if (Pending()) dueClock = script_[nextEvent_].at;
  if (timerEnabled_) {
    dueClock = std::min(dueClock, tickEvery_ > 0 ? nextTick_ : clock() > kNever - 1024 ? kNever : clock() + 1024);
  }
  std::uint64_t due = dueClock <= waitPumps_ ? 0 : dueClock - waitPumps_;
  gate_->SetDue(std::min(due, maxInstructions_));
}

void HeadlessHost::MessageBox(const std::string& text, const std::string& title) {
  messages_.push_back({text, title});
  if (!echoMessages_) return;
  // Line by line, each escaped: a message's own line breaks (the assembler's source line and
  // caret) stay, and a name shown in it holds none (the loader shows names escaped).
  std::string_view rest = text;
  for (bool first = true; first || !rest.empty(); first = false) {
    const std::size_t end = rest.find('\n');
    const std::string line = PrintableText(rest.substr(0, end));
    std::fprintf(stderr, first ? "pixelwren: %s\n" : "%s\n", line.c_str());
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

std::string HeadlessHost::OpenFileDialog() {
  return std::exchange(dialogAnswer_, std::string());
}

void HeadlessHost::Randomize() { ++randomSeeds_; }

double HeadlessHost::Rnd() {
  if (!queuedRandoms_.empty()) {
    const double r = queuedRandoms_.front();
    queuedRandoms_.pop_front();
    return r;
  }
  if (!randoms_.empty()) {
    const double r = randoms_[nextRandom_];
    nextRandom_ = (nextRandom_ + 1) % randoms_.size();
    return r;
  }
  return random_.Unit();  // from a fixed seed (or a recording's): the same numbers every time
}

}  // namespace pw
