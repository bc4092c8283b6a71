#include "host/qt/debugger_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "host/qt/debugger_memory.h"
#include "host/qt/debugger_planes.h"
#include "host/qt/debugger_registers.h"
#include "host/qt/debugger_stack.h"
#include "host/qt/debugger_stop_list.h"

namespace pw {
namespace {

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

DebuggerWindow::DebuggerWindow(DebugView& view, DebuggerDisassembly::Disassembler disassemble,
                               std::function<void(const UserEvent&)> act)
    : view_(view), act_(std::move(act)) {
  setObjectName("Debugger");
  setWindowTitle("Pixelwren - Debugger");
  setWindowFlag(Qt::Window);

  using K = UserEvent::Kind;
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const QString& text, const QString& tip, auto onClick) {
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, onClick);
    buttons->addWidget(b);
    return b;
  };
  break_ = button("Break", "Pause the machine (F6)", [this] { Act(K::Break); });
  continue_ = button("Continue", "Run on from here (F5)", [this] { Act(K::Continue); });
  step_ = button("Step", "Run one instruction (F11)", [this] { Act(K::Step); });
  stepOver_ = button("Step over", "Run one instruction; a call runs until it returns (F10)", [this] { Act(K::StepOver); });
  stepOut_ = button("Step out", "Run until the subroutine at the top of the return stack returns (Ctrl+F11)",
                    [this] { StepOut(); });
  runToCursor_ = button("Run to cursor", "Run until the instruction selected in the disassembly", [this] { RunToCursor(); });
  button("Step back", "Undo the last instruction, while paused (Shift+F11)", [this] { Act(K::StepBack); });
  button("Run back", "Go back to the stop before this one, while paused", [this] { Act(K::RunBack); });
  buttons->addStretch();
  choose_ = [this](bool save) {
    const QString filter = "Pixelwren states (*.pwstate);;All files (*)";
    return save ? QFileDialog::getSaveFileName(this, "Save state", QString(), filter)
                : QFileDialog::getOpenFileName(this, "Load state", QString(), filter);
  };
  const auto stateFile = [this](UserEvent::Kind kind) {
    const QString path = choose_(kind == UserEvent::Kind::SaveState);
    if (path.isEmpty()) return;
    notice_.clear();
    act_({kind, 0, path.toStdString()});
  };
  saveState_ = button("Save state...", "Write the whole machine to a file, to come back to it", [stateFile] {
    stateFile(UserEvent::Kind::SaveState);
  });
  loadState_ = button("Load state...", "Put a machine saved with Save state in place of this one", [stateFile] {
    stateFile(UserEvent::Kind::LoadState);
  });
  status_ = new QLabel(this);
  status_->setObjectName("status");
  counter_ = new QLabel(this);
  counter_->setObjectName("counter");

  registers_ = new DebuggerRegisters(this);
  registers_->SetOnEdit([this](const std::string& name, const std::string& text) { Edit(name, text); });
  stack_ = new DebuggerStack(this);
  disassembly_ = new DebuggerDisassembly(view_, std::move(disassemble), this);
  disassembly_->SetOnToggle([this](std::int32_t address) { Act(K::ToggleBreakpoint, address); });
  memory_ = new DebuggerMemory(view_, this);
  planes_ = new DebuggerPlanes(this);
  memory_->SetOnEdit([this](std::int32_t address, const std::string& text) {
    Edit(("M" + QString::number(address, 16).toUpper()).toStdString(), text);
  });

  breakpointField_ = AddressField("address, e.g. 2A4", "Type an address and press Enter to set or clear a breakpoint there",
                                  [this](std::int32_t a) {
                                    Act(K::ToggleBreakpoint, a);
                                    breakpointField_->clear();
                                    disassembly_->Reveal(a);
                                  });
  goToField_ = AddressField("address", "Type an address and press Enter to show it",
                            [this](std::int32_t a) { memory_->GoTo(a); });

  stops_ = new DebuggerStopList(this);
  stops_->SetOnSwitch([this](int id, bool on) { Act(on ? K::EnableStop : K::DisableStop, id); });
  stops_->SetOnRemove([this](int id) { Act(K::RemoveStop, id); });
  watchField_ = new QLineEdit(this);
  watchField_->setPlaceholderText("V3, I, 300 or 300:4");
  watchField_->setToolTip("Type a register, I, an address or address:length (hexadecimal) and press Enter: the "
                          "machine stops after an instruction that changes it");
  connect(watchField_, &QLineEdit::returnPressed, this, [this] {
    const std::string text = watchField_->text().toStdString();
    const std::string why = view_.CheckWatch(text);
    if (!why.empty()) {
      Notice("\"" + watchField_->text() + "\": " + QString::fromStdString(why));
      return;
    }
    notice_.clear();
    act_({K::AddWatch, 0, text});
    watchField_->clear();
  });
  remove_ = new QPushButton("Remove", this);
  remove_->setToolTip("Remove the breakpoint or watchpoint selected in the list (Delete)");
  remove_->setFocusPolicy(Qt::TabFocus);
  connect(remove_, &QPushButton::clicked, this, [this] {
    const int id = stops_->SelectedId();
    if (id < 0) {
      Notice("Select the breakpoint or watchpoint to remove in the list");
      return;
    }
    Act(K::RemoveStop, id);
  });

  auto* left = new QVBoxLayout;
  left->addWidget(Heading("Registers", this));
  left->addWidget(registers_, 3);
  left->addWidget(Heading("Return stack", this));
  left->addWidget(stack_, 1);
  left->addWidget(stops_, 1);
  auto* watchRow = new QHBoxLayout;
  watchRow->addWidget(new QLabel("Watch:", this));
  watchRow->addWidget(watchField_, 1);
  watchRow->addWidget(remove_);
  left->addLayout(watchRow);

  auto* breakpointRow = new QHBoxLayout;
  breakpointRow->addWidget(new QLabel("Breakpoint at:", this));
  breakpointRow->addWidget(breakpointField_);
  auto* right = new QVBoxLayout;
  right->addWidget(Heading("Disassembly", this));
  right->addWidget(disassembly_, 3);
  right->addLayout(breakpointRow);

  auto* goToRow = new QHBoxLayout;
  goToRow->addWidget(new QLabel("Go to:", this));
  goToRow->addWidget(goToField_);
  auto* legend = new QLabel(this);
  legend->setText(QString("<span style='background:%1'>&nbsp;I&nbsp;</span> <span style='background:%2'>&nbsp;PC&nbsp;</span>")
                      .arg(DebuggerMemory::IndexColour().name(), DebuggerMemory::PcColour().name()));
  goToRow->addWidget(legend);
  monitors_ = new QComboBox(this);
  monitors_->setObjectName("monitors");
  monitors_->setToolTip("The program's monitored memory: choose one to show it");
  monitors_->hide();
  connect(monitors_, &QComboBox::activated, this, [this](int index) {
    const auto& regions = memory_->regions();
    if (index >= 0 && index < int(regions.size())) memory_->GoTo(regions[std::size_t(index)].address);
  });
  goToRow->addWidget(monitors_);
  right->addWidget(Heading("Memory", this));
  right->addWidget(memory_, 2);
  right->addLayout(goToRow);
  right->addWidget(planes_, 0, Qt::AlignLeft);  // XO-CHIP's alone
  memory_->setMinimumWidth(memory_->sizeHint().width());
  memory_->GoTo(0x200);

  auto* panes = new QHBoxLayout;
  panes->addLayout(left, 0);
  panes->addLayout(right, 1);
  auto* top = new QVBoxLayout(this);
  top->addLayout(buttons);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(status_, 1);
  statusRow->addWidget(counter_);
  top->addLayout(statusRow);
  top->addLayout(panes, 1);
  resize(sizeHint().width(), 720);

  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  watch_.setInterval(kRefreshMs);
  connect(&watch_, &QTimer::timeout, this, [this] { WatchWhileClosed(); });
  // A stop shows at once, whether or not the timer is due, and brings a closed window back.
  view_.SetStopListener([this] {
    if (isVisible()) {
      Refresh();
    } else if (watch_.isActive()) {
      ShowAgain();
    }
  });
  Refresh();
}

DebuggerWindow::~DebuggerWindow() { view_.SetStopListener(nullptr); }

void DebuggerWindow::SetMonitors(std::vector<DebuggerMemory::Region> regions) {
  monitors_->clear();
  for (const auto& r : regions) {
    monitors_->addItem(QString("%1 (%2, %3 bytes)")
                           .arg(QString::fromStdString(r.name))
                           .arg(QString::number(unsigned(r.address), 16).toUpper().rightJustified(4, '0'))
                           .arg(r.length));
  }
  monitors_->setVisible(!regions.empty());
  memory_->SetRegions(std::move(regions));
}

QLineEdit* DebuggerWindow::AddressField(const QString& placeholder, const QString& tip,
                                        std::function<void(std::int32_t)> onAddress) {
  auto* field = new QLineEdit(this);
  field->setPlaceholderText(placeholder);
  field->setToolTip(tip);
  connect(field, &QLineEdit::returnPressed, this, [this, field, onAddress = std::move(onAddress)] {
    // A label, when the program has one of that name; else a hexadecimal address.
    const std::int32_t size = std::int32_t(view_.MemoryBytes().size());
    const std::int32_t labelled = labels_ ? labels_->AddressOf(field->text().trimmed().toStdString()) : -1;
    const std::int32_t a = labelled >= 0 && labelled < size ? labelled : ParseAddress(field->text(), size);
    if (a < 0) {
      Notice("\"" + field->text() + "\" is not " + (labels_ && !labels_->empty() ? "a label or " : "") +
             "an address from 0 to " + QString::number(size - 1, 16).toUpper());
      return;
    }
    notice_.clear();
    onAddress(a);
  });
  return field;
}

std::int32_t DebuggerWindow::ParseAddress(const QString& text, std::int32_t size) {
  QString t = text.trimmed();
  if (t.startsWith("0x", Qt::CaseInsensitive)) t = t.mid(2);
  if (t.isEmpty() || t.size() > 4) return -1;
  bool ok = false;
  const int a = t.toInt(&ok, 16);
  return ok && a >= 0 && a < size ? a : -1;
}

void DebuggerWindow::SetLabels(const AddressLabels* labels) {
  labels_ = labels;
  stack_->SetLabels(labels);
  disassembly_->SetLabels(labels);
  stack_->clear();  // drawn again now, with the labels
  Refresh();
}

void DebuggerWindow::RunToCursor() {
  const std::int32_t a = disassembly_->SelectedAddress();
  if (a < 0) {
    Notice("Select the instruction to run to in the disassembly");
    return;
  }
  Act(UserEvent::Kind::RunToCursor, a);
}

void DebuggerWindow::StepOut() {
  if (view_.ReturnStack().empty()) {
    Notice("Step out needs a subroutine to return from: the return stack is empty");
    return;
  }
  Act(UserEvent::Kind::StepOut);
}

void DebuggerWindow::Edit(const std::string& target, const std::string& value) {
  const std::string why = view_.CheckEdit(target, value);
  if (!why.empty()) {
    QString text = QString::fromStdString(why);
    text[0] = text[0].toUpper();
    Notice(text);
    registers_->Show(view_.Registers());  // the value as it still is
    return;
  }
  notice_.clear();
  act_({UserEvent::Kind::Edit, 0, target + "=" + value});
}

void DebuggerWindow::Refresh() {
  ++refreshes_;
  registers_->Show(view_.Registers());
  stack_->Show(view_.ReturnStack());
  stops_->Show(view_.StopList());
  disassembly_->Show();
  memory_->Show();
  planes_->Show(view_.Planes());
  const std::string status = view_.Status();
  if (!notice_.isEmpty() && status != noticeOver_) notice_.clear();
  if (view_.Notes() != notesSeen_) {
    notesSeen_ = view_.Notes();
    notice_ = QString::fromStdString(view_.Note());
    noticeOver_ = status;
  }
  status_->setText(notice_.isEmpty() ? QString::fromStdString(status) : notice_);
  const std::uint64_t n = view_.InstructionsSinceStop();
  counter_->setText(QLocale::c().toString(qulonglong(n)) + (n == 1 ? " instruction" : " instructions") +
                    (view_.Stopped() ? " to this stop" : " since the last stop"));
}

void DebuggerWindow::Notice(const QString& text) {
  notice_ = text;
  noticeOver_ = view_.Status();
  status_->setText(text);
}

void DebuggerWindow::keyPressEvent(QKeyEvent* event) {
  using K = UserEvent::Kind;
  if (event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_F5: Act(K::Continue); return;
      case Qt::Key_F6: Act(K::Break); return;
      case Qt::Key_F10: Act(K::StepOver); return;
      case Qt::Key_F11: Act(K::Step); return;
      default: break;
    }
  }
  if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F11) {
    StepOut();
    return;
  }
  if (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_F11) {
    Act(K::StepBack);
    return;
  }
  QWidget::keyPressEvent(event);
}

void DebuggerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watch_.stop();
  Refresh();
  refresh_.start();
}

void DebuggerWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  refresh_.stop();
  // Closed (not minimised): a halt from now on brings it back; a halt it was closed in does not.
  if (!event->spontaneous() && !isVisible()) {
    haltedWhenLooked_ = view_.Halted();
    watch_.start();
  }
}

void DebuggerWindow::WatchWhileClosed() {
  ++looks_;
  const bool halted = view_.Halted();
  const bool newly = halted && !haltedWhenLooked_;
  haltedWhenLooked_ = halted;
  if (newly) ShowAgain();
}

void DebuggerWindow::ShowAgain() {
  show();
  raise();
}

void DebuggerWindow::ShowBeside(QWidget& main) {
  QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
  show();
  if (!screen) return;
  const Placement p = Place(screen->availableGeometry(), main.frameGeometry(), frameGeometry().size() - size(),
                            size(), minimumSizeHint().expandedTo(minimumSize()));
  resize(p.size);
  main.move(p.mainAt);
  move(p.at);
}

DebuggerWindow::Placement DebuggerWindow::Place(const QRect& area, const QRect& mainFrame, QSize frame, QSize wanted,
                                                QSize least) {
  constexpr int kGap = 8;
  Placement p;
  const int besideWidth = area.width() - mainFrame.width() - kGap - frame.width();
  p.beside = besideWidth >= least.width();
  // As large as fits: beside main, or else on the screen at all.
  const int widest = p.beside ? besideWidth : area.width() - frame.width();
  p.size = QSize(std::max(least.width(), std::min(wanted.width(), widest)),
                 std::max(least.height(), std::min(wanted.height(), area.height() - frame.height())));
  const QSize outside = p.size + frame;
  const int y = area.top() + std::max(0, (area.height() - outside.height()) / 2);
  if (p.beside) {
    // The two side by side, the pair centred on the screen.
    const int total = mainFrame.width() + kGap + outside.width();
    const int x = area.left() + std::max(0, (area.width() - total) / 2);
    p.mainAt = QPoint(x, y);
    p.at = QPoint(x + mainFrame.width() + kGap, y);
    return p;
  }
  // Main stays; the debugger goes over it at the screen's right, its title bar always on it.
  p.mainAt = mainFrame.topLeft();
  p.at = QPoint(std::max(area.left(), area.left() + area.width() - outside.width()), y);
  return p;
}

}  // namespace pw
