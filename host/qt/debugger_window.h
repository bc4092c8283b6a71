// "Pixelwren - Debugger": the registers, the return stack, the disassembly around PC with its
// breakpoints, the memory, and the buttons Break, Continue, Step, Step over, Step out and Run to
// cursor (F6, F5, F11, F10, Ctrl+F11 while this window has the focus), with the instructions run
// since the last stop, and the list of breakpoints and watchpoints (on, off, remove) with a
// field to set a watchpoint. While paused, registers and memory bytes are edited in place. Save
// state and Load state write and read the whole machine (frontend/state_file.h). It reads the debugger's model through
// DebugView and sends every click on as a user event; it changes nothing itself.
// Closing it only hides it: it shows itself again when the machine next stops at a breakpoint
// or a step, is paused (CPU > Pause) or stops with a fault.
#pragma once
#include <functional>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include "host/debug_view.h"
#include "host/qt/debugger_disassembly.h"
#include "host/qt/debugger_memory.h"
#include "host/user_event.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pw {

class DebuggerRegisters;
class DebuggerStack;
class DebuggerMemory;
class DebuggerPlanes;
class DebuggerStopList;

class DebuggerWindow final : public QWidget {
 public:
  // While running the views are refreshed this often at most, and only while shown; closed,
  // the window looks this often whether the machine has come to a halt.
  static constexpr int kRefreshMs = 100;

  DebuggerWindow(DebugView& view, DebuggerDisassembly::Disassembler disassemble,
                 std::function<void(const UserEvent&)> act);
  ~DebuggerWindow() override;

  // Shows the window beside `main`, moving the two so that both fit the screen; where the pair
  // cannot fit side by side, over `main` instead, wholly on the screen.
  void ShowBeside(QWidget& main);

  struct Placement {
    QPoint mainAt;      // main's frame
    QPoint at;          // the debugger's frame
    QSize size;         // the debugger's inside
    bool beside = true;
  };
  // Where the two go on `area`: `mainFrame` is main's frame, `frame` what the debugger's frame
  // adds to its inside, `wanted` and `least` its inside's preferred and smallest sizes.
  static Placement Place(const QRect& area, const QRect& mainFrame, QSize frame, QSize wanted, QSize least);
  // Brings every view up to date now.
  void Refresh();
  std::uint64_t refreshes() const { return refreshes_; }
  // How often, closed, it has looked whether the machine has newly halted (each kRefreshMs).
  std::uint64_t looksWhileClosed() const { return looks_; }

  QPushButton* breakButton() const { return break_; }
  QPushButton* continueButton() const { return continue_; }
  QPushButton* stepButton() const { return step_; }
  QPushButton* stepOverButton() const { return stepOver_; }
  QPushButton* stepOutButton() const { return stepOut_; }
  QLabel* counter() const { return counter_; }
  QPushButton* runToCursorButton() const { return runToCursor_; }
  QPushButton* saveStateButton() const { return saveState_; }
  QPushButton* loadStateButton() const { return loadState_; }
  // Asks for the file of Save state (true) or Load state (false); "" for none. By default the
  // file dialog; the tests put their own here.
  void SetFileChooser(std::function<QString(bool save)> choose) { choose_ = std::move(choose); }
  QLineEdit* breakpointField() const { return breakpointField_; }
  QLineEdit* goToField() const { return goToField_; }
  QLabel* status() const { return status_; }
  DebuggerRegisters* registers() const { return registers_; }
  DebuggerPlanes* planes() const { return planes_; }
  DebuggerStack* stack() const { return stack_; }
  DebuggerDisassembly* disassembly() const { return disassembly_; }
  DebuggerMemory* memory() const { return memory_; }
  // The program's monitored regions: tinted in the memory view, and listed in a box beside Go to
  // that shows the one chosen (hidden while there are none).
  void SetMonitors(std::vector<DebuggerMemory::Region> regions);
  QComboBox* monitorBox() const { return monitors_; }
  DebuggerStopList* stopList() const { return stops_; }
  QLineEdit* watchField() const { return watchField_; }
  QPushButton* removeButton() const { return remove_; }

  // An address as typed: hexadecimal, with or without 0x; -1 when it is none of memory's.
  static std::int32_t ParseAddress(const QString& text, std::int32_t size);
  // The program's labels (from its symbol file), shown in the disassembly and the stack and
  // taken for an address where one is typed; nullptr: none. The labels must outlive the window.
  void SetLabels(const AddressLabels* labels);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Act(UserEvent::Kind kind, int value = 0) {
    notice_.clear();
    act_({kind, value, {}});
  }
  // A refusal of what the user asked, in the status line until the machine's status changes
  // or the user acts: the refresh timer would otherwise replace it at once.
  void Notice(const QString& text);
  void RunToCursor();
  void StepOut();
  // An edit typed in the registers or the memory: checked, then sent; refused with why.
  void Edit(const std::string& target, const std::string& value);
  // Closed: shows the window again where it was, when the machine has newly halted.
  void WatchWhileClosed();
  void ShowAgain();
  // A field in which an address typed and Enter does something; anything else is refused.
  QLineEdit* AddressField(const QString& placeholder, const QString& tip, std::function<void(std::int32_t)> onAddress);

  DebugView& view_;
  const AddressLabels* labels_ = nullptr;
  std::function<void(const UserEvent&)> act_;
  QTimer refresh_;
  QTimer watch_;                // runs only while the window is closed
  bool haltedWhenLooked_ = false;
  QString notice_;
  std::string noticeOver_;  // the machine's status the notice was given over
  std::uint64_t refreshes_ = 0;
  std::uint64_t looks_ = 0;
  QPushButton* break_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* step_ = nullptr;
  QPushButton* stepOver_ = nullptr;
  QPushButton* stepOut_ = nullptr;
  QPushButton* saveState_ = nullptr;
  QPushButton* loadState_ = nullptr;
  std::function<QString(bool)> choose_;
  std::uint64_t notesSeen_ = 0;
  QPushButton* runToCursor_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* counter_ = nullptr;
  DebuggerRegisters* registers_ = nullptr;
  DebuggerPlanes* planes_ = nullptr;
  DebuggerStack* stack_ = nullptr;
  DebuggerDisassembly* disassembly_ = nullptr;
  DebuggerMemory* memory_ = nullptr;
  QLineEdit* breakpointField_ = nullptr;
  QLineEdit* goToField_ = nullptr;
  QComboBox* monitors_ = nullptr;
  DebuggerStopList* stops_ = nullptr;
  QLineEdit* watchField_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace pw
