// A host with no window: everything a user would do comes from a script of events on a
// virtual clock. The clock counts executed instructions, and also every pump call made
// while the machine waits (for a key, or paused), so that a later event can end a wait;
// where such pump calls could change nothing, the clock moves on to the next event at once.
// Tests drive the program through it, and so does the command line's headless runner.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/random.h"
#include "host/host.h"
#include "host/pattern_player.h"

namespace pw {

class HeadlessHost final : public Host {
 public:
  using Kind = UserEvent::Kind;

  // The script. Events are delivered in the order they are added, each once its time has come
  // (at the first pump call once the clock has reached it), as Act delivers them.
  HeadlessHost& At(std::uint64_t clock, UserEvent event);
  HeadlessHost& At(std::uint64_t clock, Kind kind, int value = 0) { return At(clock, UserEvent{kind, value, {}}); }
  // File > Open ROM, and the dialog gives this file.
  HeadlessHost& AtOpen(std::uint64_t clock, const std::string& path) {
    return At(clock, UserEvent{Kind::OpenROM, 0, path});
  }
  // The script given in parts: once every entry given has been delivered, `feed` is asked for
  // the next part (which it adds with the calls here), and returns false when it has none left.
  // The entries delivered are then dropped, so a script of any length costs only its part.
  void SetScriptFeed(std::function<bool()> feed) { feed_ = std::move(feed); }
  // A step of a test or of the fuzzer, run inside the pump call as an event would be.
  HeadlessHost& AtCall(std::uint64_t clock, std::function<void()> call);
  // The same, delivered at the clock's pump call `pump` (0 the first, as At), counting the pump
  // calls that reach the host while the clock stands at `clock` above Speed 0 (several come at one
  // clock there: a pass's Speed pump calls, and the handlers'); sooner if the clock passes it.
  HeadlessHost& AtPump(std::uint64_t clock, std::uint64_t pump, UserEvent event);
  HeadlessHost& AtPumpCall(std::uint64_t clock, std::uint64_t pump, std::function<void()> call);
  // A frame-paced machine's frame ends at this clock's pump call `pump` (a recording's `frame`):
  // with SetFramesScripted, a frame's end is over only where the script says so. Such an entry is
  // taken only in a frame's end (AwaitFrame), and the entries after it wait for it.
  HeadlessHost& AtFrameEnd(std::uint64_t clock, std::uint64_t pump);
  // The frames' ends come from the script alone: a frame's end with none scripted in its pump
  // call goes on as the window's did (more pump calls at that clock, or, with none scripted
  // there, more instructions); once the script is spent every frame's end is over again.
  void SetFramesScripted(bool on) { framesScripted_ = on; }
  // The user does this now; it reaches the program as the window would deliver it: a click on Debug turns the
  // box over (the event carries its new state), and Open ROM with a path queues it as the
  // dialog's next answer.
  void Act(UserEvent event);
  // One Timer1 tick each time the clock has moved on by n; 0 gives a real 17 ms timer.
  void SetTickEvery(std::uint64_t n) { tickEvery_ = n; nextTick_ = n; }
  // Stops the run (as if the window were closed) once this many instructions have executed.
  void SetMaxInstructions(std::uint64_t n) { maxInstructions_ = n; }
  // The numbers Rnd gives, in turn (then from the start again); empty: a fixed-seed generator.
  void SetRandomSequence(std::vector<double> values) { randoms_ = std::move(values); }
  // The number the next Rnd gives, before the sequence or the generator (a recording's numbers,
  // each queued at the clock the machine drew it).
  void QueueRandom(double value) { queuedRandoms_.push_back(value); }
  // The generator's state from here on (a recording's seed: the window's generator as it stood).
  void SeedRandom(std::uint64_t state) { random_.state = state; }
  // Message boxes are also written to standard error, after "pixelwren: ", when this is on.
  void SetEchoMessages(bool on) { echoMessages_ = on; }
  // Called at the start of every pump call with its kind, before ticks and scripted events.
  // While one is set every pump call reaches the host, as in the window (the gate stays open),
  // and a wait's clock moves on one pump call at a time. With everyPump false the hook sees only
  // the pump calls that reach the host anyway: the gate and a wait's clock go as without one.
  // A hook may replace or remove itself while it runs: the change takes effect once it returns.
  void SetPumpHook(std::function<void(PumpKind)> hook, bool everyPump = true) {
    if (hookRunning_ > 0) {
      nextHook_ = std::move(hook);
      nextHookEveryPump_ = everyPump;
      hookChanged_ = true;
      return;
    }
    pumpHook_ = std::move(hook);
    hookEveryPump_ = everyPump;
  }

  // Start-up, then every scripted event in turn (those that start the machine run it),
  // until the script is spent or the program has ended.
  void Run();

  // The clock stops at kNever, where ticks stop too (a script may use it as "never").
  static constexpr std::uint64_t kNever = UINT64_MAX;
  std::uint64_t clock() const {
    return waitPumps_ > kNever - gate_->Executed() ? kNever : gate_->Executed() + waitPumps_;
  }
  std::uint64_t pumpCalls() const { return pumpCalls_; }
  bool ended() const { return ended_; }
  bool stalled() const { return stalled_; }
  bool stoppedAtLimit() const { return stoppedAtLimit_; }
  int maxPumpDepth() const { return maxDepth_; }

  struct Message { std::string text, title; };
  const std::vector<Message>& messages() const { return messages_; }
  struct Tone { int hertz, milliseconds; };
  // The first kKeptTones tones in order, and how many there were: a long run stays bounded.
  static constexpr std::size_t kKeptTones = 10000;
  const std::vector<Tone>& tones() const { return tones_; }
  std::uint64_t toneCount() const { return toneCount_; }
  bool timerEnabled() const { return timerEnabled_; }
  bool keyPreview() const { return keyPreview_; }
  int randomSeeds() const { return randomSeeds_; }
  using Host::Command1Caption;
  using Host::Label1;

  // Host
  void DoEvents(PumpKind kind) override;
  void KeepAlive(bool paused) override;
  void EnableKeyPreview() override { keyPreview_ = true; }
  void SetTimer1Enabled(bool enabled) override { timerEnabled_ = enabled; }
  void MessageBox(const std::string& text, const std::string& title) override;
  std::string OpenFileDialog() override;
  void Randomize() override;
  std::uint64_t RandomPosition() const override { return random_.state; }
  void SetRandomPosition(std::uint64_t position) override { random_.state = position; }
  double Rnd() override;
  void Beep(int hertz, int milliseconds) override {
    if (tones_.size() < kKeptTones) tones_.push_back({hertz, milliseconds});
    ++toneCount_;
  }
  void EndProgram() override { ended_ = true; }
  FrameWait AwaitFrame(PumpKind kind) override;
  // The frame-paced machines' tone: each turn on or off, with the clock at it (the first
  // kKeptTones of them).
  void SetTone(bool on) override {
    if (toneSwitches_.size() < kKeptTones) toneSwitches_.push_back({clock(), on});
  }
  struct ToneSwitch { std::uint64_t clock; bool on; };
  const std::vector<ToneSwitch>& toneSwitches() const { return toneSwitches_; }
  // The sound pattern and pitch last given (the ordinary tone's until then), and how many times.
  void SetSoundPattern(const std::array<std::uint8_t, 16>& pattern, int pitch) override {
    soundPattern_ = pattern;
    soundPitch_ = pitch;
    ++soundPatternsGiven_;
  }
  const SoundPattern& soundPattern() const { return soundPattern_; }
  int soundPitch() const { return soundPitch_; }
  std::uint64_t soundPatternsGiven() const { return soundPatternsGiven_; }

 private:
  struct Scripted {
    std::uint64_t at = 0;
    std::uint64_t pump = 0;  // the pump call at `at` (AtPump)
    UserEvent event;
    std::function<void()> call;  // instead of the event, when set
    bool isCall = false;
    bool frameEnd = false;  // AtFrameEnd
  };
  void DeliverScripted(const Scripted& s);
  // Whether an entry is left to deliver, once the feed has given its next part if need be.
  bool Pending() { return nextEvent_ < script_.size() || (feed_ && FeedMore()); }
  bool FeedMore();  // Pending once every entry given has been delivered: the feed's next part
  // Whether the next scripted entry's time has come at this pump call.
  bool NextDue();
  void UpdateGate();
  // In a wait where nothing can change before the next event or a tick that changes something,
  // moves the clock straight there (the pump calls in between would have done nothing).
  void SkipStillTime();


  std::vector<Scripted> script_;
  std::size_t nextEvent_ = 0;
  std::function<bool()> feed_;
  std::uint64_t delivered_ = 0;
  std::uint64_t tickEvery_ = 0;
  std::uint64_t nextTick_ = 0;
  std::chrono::steady_clock::time_point lastRealTick_;
  std::uint64_t maxInstructions_ = UINT64_MAX;
  std::uint64_t waitPumps_ = 0;
  std::uint64_t pumpCalls_ = 0;
  // Above Speed 0: the clock of the last pump call, and how many came before it at that clock.
  std::uint64_t pumpClock_ = kNever;
  std::uint64_t pumpAtClock_ = 0;
  int depth_ = 0;
  int maxDepth_ = 0;
  bool ended_ = false;
  bool stalled_ = false;
  bool stoppedAtLimit_ = false;

  std::vector<double> randoms_;
  std::deque<double> queuedRandoms_;
  std::size_t nextRandom_ = 0;
  SplitMix64 random_;
  int randomSeeds_ = 0;
  std::string dialogAnswer_;  // what the open-file dialog gives next; "" is a cancel
  std::vector<Message> messages_;
  std::vector<Tone> tones_;
  std::uint64_t toneCount_ = 0;
  std::vector<ToneSwitch> toneSwitches_;
  SoundPattern soundPattern_ = kOrdinaryTonePattern;
  int soundPitch_ = kOrdinaryTonePitch;
  std::uint64_t soundPatternsGiven_ = 0;
  bool echoMessages_ = false;
  std::function<void(PumpKind)> pumpHook_;
  bool hookEveryPump_ = true;
  std::function<void(PumpKind)> nextHook_;  // set by the hook itself, in force once it returns
  bool nextHookEveryPump_ = true;
  int hookRunning_ = 0;
  bool hookChanged_ = false;
  bool timerEnabled_ = false;
  bool keyPreview_ = false;
  bool framesScripted_ = false;
  bool inFrameEnd_ = false;   // a pump call of AwaitFrame
  bool frameCame_ = false;    // a scripted frame's end was taken in it
};

}  // namespace pw
