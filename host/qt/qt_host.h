// The real host: the Qt window, its event pump and timer, key preview, the dialogs, the
// random generator and the SDL2 tone.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QObject>

#include "common/palettes.h"
#include "common/random.h"
#include "host/host.h"
#include "host/keys_help.h"
#include "host/shown_screen.h"
#include "host/qt/tone.h"

class QTimer;

namespace pw {

class BlockedCloseRequest;
class Gamepads;
class KeyPreview;
class KeysDialog;
class RomDrop;
class MainWindow;

class QtHost final : public QObject, public Host {
 public:
  QtHost();
  ~QtHost() override;

  MainWindow& window() { return *window_; }
  bool ended() const { return ended_; }
  // The pump calls so far, and those that found no event to handle.
  std::uint64_t pumpCalls() const { return pumps_; }
  std::uint64_t idlePumps() const { return idlePumps_; }
  using Host::Command1Caption;
  using Host::Label1;

  // The headless runner's clock at this moment: the executed instructions and the pump calls of
  // the waits (every pump call a paused pass makes counts, as the runner's own do).
  std::uint64_t clock() const { return (gate_ ? gate_->Executed() : 0) + waitPumps_; }
  // Above Speed 0 several pump calls come at one clock (a pass's Speed pump calls, and the
  // handlers'): which of them this is, counting from 0 (0 at Speed 0, or before the first).
  std::uint64_t pumpAtClock() const { return pumpClock_ == clock() ? pumpAtClock_ : 0; }
  // The pump call at this clock an event comes in, as pumpAtClock; kIdlePump for one handled
  // outside every pump call.
  std::uint64_t eventPump() const { return pumpDepth_ > 0 ? pumpAtClock() : kIdlePump; }
  // A recording of the session: the random generator's state (the numbers it gives from here on
  // follow from it alone), each answer of the open-file dialog ("" for a cancel) and each frame's
  // end of a frame-paced machine (AwaitFrame's Over), as they come; nullptr: none.
  std::uint64_t randomState() const { return random_.state; }
  void SetDialogListener(std::function<void(const std::string&)> listener) { dialogListener_ = std::move(listener); }
  void SetFrameListener(std::function<void()> listener) { frameListener_ = std::move(listener); }
  // The kind of the last pump call, and whether the machine was paused at it: where the session
  // ended, for a state saved at the end (an instruction left in its own pump call is not begun).
  PumpKind lastPumpKind() const { return lastPumpKind_; }

  // Tests answer the open-file dialog through this instead of the real dialog.
  void SetOpenFileDialog(std::function<std::string()> dialog) { dialog_ = std::move(dialog); }
  // Delivers a user action from the event loop itself, as the window's own controls do
  // (the debugger window's buttons come this way).
  void DeliverQueued(const UserEvent& event);
  // The user asked to close the window while a message box or the open dialog blocked it:
  // the program ends as soon as that dialog is closed.
  void RequestCloseAfterDialog() { closeAfterDialog_ = true; }

  // The window's own settings (the View menu and their options), none of them the machine's.
  // The palette: a row of kPalettes (View > Palette; the first, the default, shows a ROM's own
  // colours), or colours of the user's own (--colors; no item checked).
  void ChoosePalette(std::size_t row);
  void ChooseColours(const PaletteColours& colours);
  // Reduce flicker: a pixel that goes off fades over `frames` frames (the item ticked), or
  // with 0 at once.
  void SetFade(int frames);
  void SetVolume(int percent) { tone_.SetVolume(percent); }
  void SetMuted(bool muted);
  // While neither the window nor its full-screen view has the focus the frame-paced machines
  // wait, silent.
  void SetPauseUnfocused(bool on);
  bool heldInactive() const { return pauseUnfocused_ && inactive_ && framePaced_; }
  void ShowFullScreen(bool on);
  // Where the machine's picture and keys come from, for what the window shows of them: the
  // colours it paints with (count 2, or 4 with planes), the keys help, and the key code each
  // gamepad control presses (0: none).
  void SetScreenSource(std::function<ScreenSource()> source) { screenSource_ = std::move(source); }
  void SetKeysHelp(std::function<KeysHelp()> help) { keysHelp_ = std::move(help); }
  void SetGamepadKeys(std::function<int(std::size_t control)> keys) { gamepadKeys_ = std::move(keys); }
  // Reads the gamepads (once a frame of the window); false when SDL has none to give.
  bool StartGamepads();
  Gamepads* gamepads() const { return gamepads_.get(); }
  KeyPreview* keyPreview() const { return keyPreview_.get(); }
  KeysDialog* keysDialog() const { return keysDialog_.get(); }
  Tone& tone() { return tone_; }
  // A notice of the window's own, once, in the status label (held while the label says
  // something of the program's, such as "Waiting for key...").
  void ShowNotice(const std::string& text);

  // Host
  void DoEvents(PumpKind kind) override;
  void KeepAlive(bool paused) override;
  void EnableKeyPreview() override;
  void SetTimer1Enabled(bool enabled) override;
  void SetCheck1(bool ticked) override;
  void SetHScroll1(int value) override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::string OpenFileDialog() override;
  void Randomize() override;
  std::uint64_t RandomPosition() const override { return random_.state; }
  void SetRandomPosition(std::uint64_t position) override { random_.state = position; }
  double Rnd() override;
  void Beep(int hertz, int milliseconds) override { tone_.Play(hertz, milliseconds); }
  // A tone ends early once this descriptor is readable (a signal asked the program to end).
  void SetToneInterrupt(int descriptor) { tone_.SetInterrupt(descriptor); }
  void EndProgram() override;
  FrameWait AwaitFrame(PumpKind kind) override;
  void SetTone(bool on) override;
  void SetSoundPattern(const std::array<std::uint8_t, 16>& pattern, int pitch) override { tone_.SetPattern(pattern, pitch); }
  void ShowMachine(const MachineRules& rules) override;
  void ShowRom(const std::string& line, bool automatic) override;
  void ShowScreenColours(bool given, std::uint32_t foreground, std::uint32_t background) override;

 protected:
  void Connected() override;
  void ShowLabel1(const std::string& caption) override;
  void ShowCommand1Caption(int index, const std::string& caption) override;

 private:
  void CloseIfAskedDuringDialog();
  void ConnectView();
  void ActiveChanged(bool active);
  // After a change that may hold or free the machine: the tone and the title follow.
  void HeldChanged(bool wasHeld);
  void ShowKeysHelp();
  void GamepadControl(std::size_t control, bool down);
  // What the machine paints with, given to the picture again.
  void RefreshScreenSource();
  // Counts a pump call as the runner's clock counts it (its wait's pump calls, and which call at
  // one clock this is above Speed 0).
  void CountPump(PumpKind kind);
  FrameWait FrameOver();
  // A user action taken from the toolkit's queue of posted events.
  void DeliverFromQueue(const UserEvent& event);
  // Speed 0: the gate a stride ahead of the executed count; above 0: open at every pump call.
  void Regate();
  // Running at Speed 0: the stride fitted to the program's pace, and whether a millisecond has
  // passed since the last pump call that reached the toolkit.
  bool PumpDueAtSpeed0();
  // A frame's end's own pump call, which always reaches the toolkit.
  void FrameEndEvents(PumpKind kind);

  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<KeyPreview> keyPreview_;
  std::unique_ptr<RomDrop> romDrop_;
  std::unique_ptr<BlockedCloseRequest> blockedClose_;
  std::unique_ptr<Gamepads> gamepads_;
  std::unique_ptr<KeysDialog> keysDialog_;
  std::function<ScreenSource()> screenSource_;
  std::function<KeysHelp()> keysHelp_;
  std::function<int(std::size_t)> gamepadKeys_;
  std::array<int, 6> padCodes_{};  // the key code each control held pressed
  int fadeFrames_ = 3;             // Reduce flicker's frames when ticked
  bool pauseUnfocused_ = false;
  bool inactive_ = false;          // neither the window nor its full-screen view has the focus
  bool toneOn_ = false;            // the held tone as the machine has it
  std::string notice_;             // a notice waiting for the status label to be free
  QTimer* timer1_ = nullptr;
  QTimer* frameWake_ = nullptr;  // wakes the event loop at the start of the next frame
  std::chrono::steady_clock::time_point nextFrame_{};
  std::chrono::steady_clock::time_point lastFramePump_{};
  std::function<std::string()> dialog_;
  std::function<void()> frameListener_;
  PumpKind lastPumpKind_ = PumpKind::Pass;
  std::function<void(const std::string&)> dialogListener_;
  std::uint64_t waitPumps_ = 0;
  std::uint64_t pumpClock_ = UINT64_MAX;  // the clock of the last pump call above Speed 0
  std::uint64_t pumpAtClock_ = 0;         // how many came before it at that clock
  int pumpDepth_ = 0;                      // pump calls handling events now
  Tone tone_;
  SplitMix64 random_;
  bool ended_ = false;
  bool closeAfterDialog_ = false;

  // Paused with the delay timer stepping down: the clock is read only every kKeepAliveCheck calls.
  static constexpr int kKeepAliveCheck = 256;
  int keepAliveCountdown_ = kKeepAliveCheck;
  std::uint64_t pumps_ = 0;
  std::uint64_t idlePumps_ = 0;
  std::chrono::steady_clock::time_point lastPump_{};
  // Speed 0: the gate's stride of instructions between two looks at the clock, and the last look.
  static constexpr std::uint64_t kMostStride = std::uint64_t(1) << 22;
  std::uint64_t stride_ = 256;
  std::chrono::steady_clock::time_point lastLook_{};
  // A frame-paced machine runs: its frames' ends handle the window's events.
  bool framePaced_ = false;
  bool inFrameEnd_ = false;
};

}  // namespace pw
