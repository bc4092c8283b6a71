#include "host/qt/qt_host.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QGuiApplication>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>

#include "host/qt/close_request.h"
#include "host/qt/full_screen_view.h"
#include "host/qt/gamepads.h"
#include "host/qt/key_preview.h"
#include "host/qt/keys_dialog.h"
#include "host/qt/main_window.h"
#include "host/qt/picture_box.h"
#include "host/qt/rom_drop.h"

namespace pw {
namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

QtHost::QtHost() : window_(std::make_unique<MainWindow>(Picture1(), Text1())) {
  timer1_ = new QTimer(this);
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(17);
  frameWake_ = new QTimer(this);
  frameWake_->setTimerType(Qt::PreciseTimer);
  frameWake_->setSingleShot(true);
  connect(frameWake_, &QTimer::timeout, this, [] {});
  lastPump_ = std::chrono::steady_clock::now();
  window_->SetPictureSync([this] { Picture1(); });
}

QtHost::~QtHost() {
  keysDialog_.reset();
  gamepads_.reset();
  romDrop_.reset();
  keyPreview_.reset();
  window_.reset();
}

// Every handler is started from the event loop itself, through a queued connection, so that
// one that runs the machine for ever never runs inside the code of a menu or a button.
void QtHost::Connected() {
  MainWindow& w = *window_;
  using K = UserEvent::Kind;
  const auto queued = Qt::QueuedConnection;
  const auto on = [this, queued](QAction* item, K kind) {
    connect(item, &QAction::triggered, this, [this, kind] { DeliverFromQueue({kind, 0, {}}); }, queued);
  };
  on(w.openROM(), K::OpenROM);
  on(w.exit(), K::Exit);
  on(w.reset(), K::Reset);
  on(w.pausex(), K::Pause);
  on(w.about(), K::About);
  for (int row = 0; row <= int(kAutomaticMachineRow); ++row) {
    connect(w.machine(row), &QAction::triggered, this, [this, row] { Deliver({K::Machine, row, {}}); }, queued);
  }
  for (int i = 0; i < 16; ++i) {
    connect(w.command1(i), &QPushButton::clicked, this, [this, i] { DeliverFromQueue({K::Button, i, {}}); }, queued);
    ShowCommand1Caption(i, Command1Caption(i));
  }
  // The box and the bar change nothing but the values the run loop reads: at once.
  connect(w.check1(), &QCheckBox::toggled, this, [this](bool ticked) { Deliver({K::Debug, ticked ? 1 : 0, {}}); });
  connect(w.hscroll1(), &QScrollBar::valueChanged, this, [this](int v) { Deliver({K::Speed, v, {}}); });
  connect(timer1_, &QTimer::timeout, this, [this] { Deliver({K::Tick, 0, {}}); });
  // A drop loads from the queue too (RomDrop).
  romDrop_ = std::make_unique<RomDrop>(window_.get(), [this](const std::string& path) { DeliverFromQueue({K::File, 0, path}); });
  w.SetOnClose([this] {
    if (!ended_) Deliver({K::Unload, 0, {}});
  });
  blockedClose_ = std::make_unique<BlockedCloseRequest>(window_.get(), [this] { RequestCloseAfterDialog(); });
  Host::SetHScroll1(w.hscroll1()->value());
  Host::SetCheck1(w.check1()->isChecked());
  ConnectView();
}

// The View menu changes only what the window shows and plays: at once, not through the
// machine's events (a recording holds none of them).
void QtHost::ConnectView() {
  MainWindow& w = *window_;
  connect(w.fullScreen(), &QAction::triggered, this, [this] { ShowFullScreen(!window_->inFullScreen()); });
  for (std::size_t row = 0; row < std::size(kPalettes); ++row) {
    connect(w.palette(row), &QAction::triggered, this, [this, row] { ChoosePalette(row); });
  }
  connect(w.reduceFlicker(), &QAction::toggled, this, [this](bool on) {
    window_->picture1()->shown().SetFade(on ? fadeFrames_ : 0);
  });
  connect(w.mute(), &QAction::toggled, this, [this](bool on) { tone_.SetMuted(on); });
  connect(w.pauseUnfocused(), &QAction::toggled, this, [this](bool on) { SetPauseUnfocused(on); });
  connect(w.keys(), &QAction::triggered, this, [this] { ShowKeysHelp(); });
  // The window is active while it or its full-screen view has the focus (not a dialog, not the
  // debugger's window, not another program).
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
    const FullScreenView* view = window_->fullScreenView();
    ActiveChanged(now != nullptr && (now == window_->windowHandle() || (view != nullptr && now == view->windowHandle())));
  });
  tone_.SetOnSoundOff([this](const std::string& why) {
    ShowNotice("Sound off: " + (why.find("device") != std::string::npos ? std::string("no device") : std::string("no audio")));
  });
}

void QtHost::ChoosePalette(std::size_t row) {
  if (row >= std::size(kPalettes)) return;
  window_->palette(row)->setChecked(true);
  // The default shows a ROM's own colours, as when nothing is chosen.
  window_->picture1()->shown().SetPalette(row == kDefaultPalette ? std::nullopt
                                                                 : std::optional<PaletteColours>(kPalettes[row].colours));
  window_->RefreshNow();
}

void QtHost::ChooseColours(const PaletteColours& colours) {
  for (std::size_t row = 0; row < std::size(kPalettes); ++row) window_->palette(row)->setChecked(false);
  window_->picture1()->shown().SetPalette(colours);
  window_->RefreshNow();
}

void QtHost::SetFade(int frames) {
  if (frames > 0) fadeFrames_ = frames;
  window_->reduceFlicker()->setChecked(frames > 0);  // toggled: the picture's fade
}

void QtHost::SetMuted(bool muted) { window_->mute()->setChecked(muted); }

void QtHost::SetPauseUnfocused(bool on) {
  pauseUnfocused_ = on;
  const QSignalBlocker block(window_->pauseUnfocused());
  window_->pauseUnfocused()->setChecked(on);
  ActiveChanged(!inactive_);
}

void QtHost::ShowFullScreen(bool on) {
  window_->ShowFullScreen(on);
  if (on && keyPreview_) keyPreview_->AddWindow(window_->fullScreenView());
}

bool QtHost::StartGamepads() {
  if (!gamepads_) {
    gamepads_ = std::make_unique<Gamepads>([this](std::size_t control, bool down) { GamepadControl(control, down); });
    window_->SetOnFrame([this] {
      if (gamepads_) gamepads_->Poll();
    });
  }
  return gamepads_->Start();
}

// A control presses the PC key bound to its machine key, as that key would; its key-up is that
// same key's, whatever was bound since.
void QtHost::GamepadControl(std::size_t control, bool down) {
  if (ended_ || control >= padCodes_.size()) return;
  if (down) {
    if (inactive_ || !gamepadKeys_) return;  // another program has the pads' user
    const int code = gamepadKeys_(control);
    if (code == 0) return;
    padCodes_[control] = code;
    Deliver({UserEvent::Kind::KeyDown, code, {}});
  } else if (padCodes_[control] != 0) {
    const int code = padCodes_[control];
    padCodes_[control] = 0;
    Deliver({UserEvent::Kind::KeyUp, code, {}});
  }
}

// The window inactive: the keys and controls held are let go (their key-ups would go elsewhere),
// and with Pause when inactive the frame-paced machines wait, silent.
void QtHost::ActiveChanged(bool active) {
  const bool wasHeld = heldInactive();
  inactive_ = !active;
  if (inactive_) {
    if (keyPreview_) keyPreview_->ReleaseHeld();
    if (gamepads_) gamepads_->ReleaseAll();
  }
  HeldChanged(wasHeld);
}

void QtHost::HeldChanged(bool wasHeld) {
  const bool held = heldInactive();
  if (held == wasHeld) return;
  if (toneOn_) tone_.Hold(!held);
  window_->ShowPaused(held);
  QAbstractEventDispatcher::instance()->wakeUp();  // a frame's wait looks again
}

void QtHost::SetTone(bool on) {
  toneOn_ = on;
  tone_.Hold(on && !heldInactive());
}

void QtHost::ShowKeysHelp() {
  if (!keysHelp_) return;
  if (!keysDialog_) keysDialog_ = std::make_unique<KeysDialog>(window_->inFullScreen() ? nullptr : window_.get());
  if (window_->inFullScreen()) ShowFullScreen(false);
  keysDialog_->Show(keysHelp_());
}

void QtHost::ShowNotice(const std::string& text) {
  if (!Label1().empty()) {
    notice_ = text;  // once the label is free
    return;
  }
  window_->ShowNotice(FromUtf8(text));
}

void QtHost::RefreshScreenSource() {
  if (!screenSource_) return;
  window_->picture1()->shown().SetSource(screenSource_());
  if (window_->inFullScreen()) window_->fullScreenView()->update();
  window_->RefreshNow();
}

void QtHost::DeliverQueued(const UserEvent& event) {
  QMetaObject::invokeMethod(this, [this, event] {
    if (!ended_) DeliverFromQueue(event);
  }, Qt::QueuedConnection);
}

// A handler started from the toolkit's queue may run the machine, pumping from inside, for as
// long as the program runs. The events queued behind it wait in the same queue, and the queue's
// event source (glib's) looks at it again only once something new is posted: a wait in that
// run (a rebinding in a paused pass inside a dropped file's run) would hold them until then, for
// ever in a scripted run. Waking the source first lets the run's first pump call send them.
void QtHost::DeliverFromQueue(const UserEvent& event) {
  QAbstractEventDispatcher::instance()->wakeUp();
  Deliver(event);
}

void QtHost::CountPump(PumpKind kind) {
  ++pumps_;
  lastPumpKind_ = kind;
  if (kind == PumpKind::Wait) ++waitPumps_;
  // The headless host counts its pump calls at one clock the same way.
  if (HScroll1() == 0) {
    pumpClock_ = UINT64_MAX;
  } else if (clock() == pumpClock_) {
    ++pumpAtClock_;
  } else {
    pumpClock_ = clock();
    pumpAtClock_ = 0;
  }
}

void QtHost::DoEvents(PumpKind kind) {
  if (ended_) return;
  // A frame-paced machine's gate opening at Speed 0 within a frame is paced as KeepAlive paces
  // Pixelwren's own machine: the stride fitted, the window's events about once a millisecond.
  if (framePaced_ && kind == PumpKind::Pass && HScroll1() == 0 && !inFrameEnd_ && !PumpDueAtSpeed0()) {
    Regate();
    return;
  }
  CountPump(kind);
  // A wait in which nothing can change before the next event or tick rests until one comes:
  // the same pump calls handle the same events, without spinning a core meanwhile.
  const bool rest = kind == PumpKind::Wait && events_->WhatAWaitChanges() != WaitChanges::EveryPass;
  QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
  ++pumpDepth_;
  if (!events->processEvents(rest ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents)) ++idlePumps_;
  --pumpDepth_;
  lastPump_ = std::chrono::steady_clock::now();
  Regate();
}

// Paused, when no pass can change anything before the next event or tick, the call rests
// until one comes; paused while a pass can (the delay timer stepping down), a pump about every
// 10 ms keeps the window responsive.
//
// Running at Speed 0, the run loop asks only once the gate opens: the host keeps `due` a stride
// of instructions ahead, so that the handlers' pump calls in between cost the machine nothing
// and its quick passes run. At each opening it looks at the clock: about once a millisecond a
// pump call handles the window's events, and the stride is fitted to the program's pace so that
// the openings come every 0.1 to 0.4 ms.
bool QtHost::PumpDueAtSpeed0() {
  const auto now = std::chrono::steady_clock::now();
  const auto sinceLook = now - lastLook_;
  lastLook_ = now;
  if (sinceLook < std::chrono::microseconds(100)) {
    stride_ = std::min<std::uint64_t>(stride_ * 2, kMostStride);
  } else if (sinceLook > std::chrono::microseconds(400)) {
    stride_ = std::max<std::uint64_t>(stride_ / 2, 1);
  }
  return now - lastPump_ >= std::chrono::milliseconds(1);
}

void QtHost::KeepAlive(bool paused) {
  if (paused) {
    if (events_->WhatAWaitChanges() != WaitChanges::EveryPass) {
      DoEvents(PumpKind::Wait);
      return;
    }
    ++waitPumps_;  // the runner's clock counts each of these calls as a wait's pump call
    if (--keepAliveCountdown_ > 0) return;
    keepAliveCountdown_ = kKeepAliveCheck;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ >= std::chrono::milliseconds(10)) DoEvents(PumpKind::Pass);
    return;
  }
  if (PumpDueAtSpeed0()) {
    DoEvents(PumpKind::Pass);  // sets the gate again
  } else {
    Regate();
  }
}

// Above Speed 0 a frame-paced machine's pump calls between two instructions of a frame would
// each look at the window's events, thousands of times a frame at a fast pace, for nothing: its
// frame's end reaches the host anyway (AwaitFrame), and a frame is a sixtieth of a second. So the
// gate stays shut through the frame.
void QtHost::Regate() {
  if (gate_ == nullptr) return;
  if (HScroll1() == 0) {
    gate_->SetDue(gate_->Executed() + stride_);
  } else {
    gate_->SetDue(framePaced_ ? UINT64_MAX : 0);
  }
}

// A frame-paced machine's frame ends here: the events that came meanwhile, then the rest of the
// frame's 1/60 s asleep in the event loop, woken by each event (the machine then looks whether
// to unwind, and waits again). At Speed 0 nothing sleeps: the machine runs on until the frame's
// time is over, with a pump about every 5 ms. A frame missed by far (a dialog, a slow host)
// starts the count afresh instead of running the missed frames at once.
void QtHost::FrameEndEvents(PumpKind kind) {
  inFrameEnd_ = true;
  DoEvents(kind);
  inFrameEnd_ = false;
}

Host::FrameWait QtHost::AwaitFrame(PumpKind kind) {
  using namespace std::chrono;
  window_->FrameEnded();
  constexpr auto kFrame = microseconds(16667);
  // Pause when inactive: the frame does not end while no window of the program is active; the
  // events are handled asleep (the machine looks whether to unwind after each). Back, the frame
  // count starts afresh.
  if (heldInactive() && !ended_) {
    CountPump(kind);  // a pump call of the frame's end, as any wait within it
    ++pumpDepth_;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --pumpDepth_;
    return FrameWait::Woken;
  }
  auto now = steady_clock::now();
  if (now - nextFrame_ > 4 * kFrame || nextFrame_ - now > 4 * kFrame) nextFrame_ = now;
  if (HScroll1() == 0 && kind != PumpKind::Wait) {
    if (now - lastFramePump_ >= milliseconds(5)) {
      lastFramePump_ = now;
      FrameEndEvents(kind);
    }
    if (now < nextFrame_) return FrameWait::RunOn;
    nextFrame_ += kFrame;
    return FrameOver();
  }
  if (ended_ || now >= nextFrame_) {  // late: the events, and on
    FrameEndEvents(kind);
    nextFrame_ += kFrame;
    return FrameOver();
  }
  frameWake_->start(int(ceil<milliseconds>(nextFrame_ - now).count()));
  CountPump(kind);  // one pump call, as the runner's frame end is
  ++pumpDepth_;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  --pumpDepth_;
  if (!ended_ && steady_clock::now() < nextFrame_) return FrameWait::Woken;
  frameWake_->stop();
  nextFrame_ += kFrame;
  return FrameOver();
}

// A recording places each frame's end where it came: its ticks are the recording's own.
Host::FrameWait QtHost::FrameOver() {
  if (frameListener_ && !ended_) frameListener_();
  return FrameWait::Over;
}

void QtHost::ShowMachine(const MachineRules& rules) {
  const bool wasHeld = heldInactive();
  framePaced_ = rules.FramePaced();
  HeldChanged(wasHeld);
  Regate();
  RefreshScreenSource();
  for (int row = 0; row < int(std::size(kMachines)); ++row) {
    if (kMachines[std::size_t(row)].id == rules.id) window_->ShowMachine(row);
  }
}

void QtHost::ShowRom(const std::string& line, bool automatic) {
  window_->ShowRom(QString::fromStdString(line), automatic);
}

void QtHost::ShowScreenColours(bool given, std::uint32_t foreground, std::uint32_t background) {
  RefreshScreenSource();
  window_->picture1()->SetColours(given, foreground, background);
}

void QtHost::EnableKeyPreview() {
  if (keyPreview_) return;
  keyPreview_ = std::make_unique<KeyPreview>(
      window_.get(), [this](int code) { Deliver({UserEvent::Kind::KeyDown, code, {}}); },
      [this](int code) { Deliver({UserEvent::Kind::KeyUp, code, {}}); });
  if (window_->fullScreenView() != nullptr) keyPreview_->AddWindow(window_->fullScreenView());
}

void QtHost::SetTimer1Enabled(bool enabled) {
  if (enabled) {
    timer1_->start();
  } else {
    timer1_->stop();
  }
}

void QtHost::SetCheck1(bool ticked) {
  Host::SetCheck1(ticked);
  const QSignalBlocker block(window_->check1());
  window_->check1()->setChecked(ticked);
}

void QtHost::SetHScroll1(int value) {
  Host::SetHScroll1(value);
  Regate();  // above 0, every pump call reaches the window again
  const QSignalBlocker block(window_->hscroll1());
  window_->hscroll1()->setValue(HScroll1());
}

void QtHost::ShowLabel1(const std::string& caption) {
  window_->label1()->setText(FromUtf8(caption));
  if (caption.empty() && !notice_.empty()) {
    window_->ShowNotice(FromUtf8(notice_));
    notice_.clear();
  }
}

void QtHost::ShowCommand1Caption(int index, const std::string& caption) {
  QString text = FromUtf8(caption);
  text.replace('&', "&&");  // a caption "&" is the character, not a mnemonic
  window_->command1(index)->setText(text);
}

void QtHost::MessageBox(const std::string& text, const std::string& title) {
  if (ended_) return;
  QString shown = FromUtf8(text);
  shown.replace("\r\n", "\n");
  // A fault's "200: 2 2 0 0." is one item to the reader: no line break inside it.
  static const QRegularExpression instruction("[0-9A-F]+: [0-9A-F] [0-9A-F] [0-9A-F] [0-9A-F]\\.");
  for (auto found = instruction.globalMatch(shown); found.hasNext();) {
    const QRegularExpressionMatch m = found.next();
    shown.replace(m.capturedStart(), m.capturedLength(), m.captured().replace(' ', QChar::Nbsp));
  }
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(title), shown, QMessageBox::Ok, window_.get());
  box.setTextFormat(Qt::PlainText);
  box.exec();
  CloseIfAskedDuringDialog();
}

std::string QtHost::OpenFileDialog() {
  const std::string chosen =
      dialog_ ? dialog_() : QFile::encodeName(QFileDialog::getOpenFileName(window_.get())).toStdString();
  CloseIfAskedDuringDialog();
  if (ended_) return std::string();
  if (dialogListener_) dialogListener_(chosen);
  return chosen;  // a program that has ended loads nothing
}

// The window's close, delayed until the dialog that blocked it has gone.
void QtHost::CloseIfAskedDuringDialog() {
  if (!closeAfterDialog_) return;
  closeAfterDialog_ = false;
  if (!ended_) Deliver({UserEvent::Kind::Unload, 0, {}});
}

void QtHost::Randomize() {
  random_.state = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                  std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

double QtHost::Rnd() {
  const double r = random_.Unit();
  return r;
}

// Every caller unwinds at once through the machine's end mark; then the event loop ends.
void QtHost::EndProgram() {
  if (ended_) return;
  ended_ = true;
  timer1_->stop();
  if (window_->inFullScreen()) window_->ShowFullScreen(false);
  window_->hide();
  QCoreApplication::exit(0);
}

}  // namespace pw
