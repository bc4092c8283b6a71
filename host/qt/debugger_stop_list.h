// The debugger's list of breakpoints and watchpoints: each with a box that turns it on or off,
// and Delete (or the window's Remove button) to remove the selected one. It changes nothing
// itself: each click is handed on.
#pragma once
#include <functional>
#include <vector>

#include <QTableWidget>

#include "host/debug_view.h"

namespace pw {

class DebuggerStopList final : public QTableWidget {
 public:
  explicit DebuggerStopList(QWidget* parent);

  // Told of a box clicked (the entry's id and whether it is now on) and of Delete.
  void SetOnSwitch(std::function<void(int, bool)> onSwitch) { onSwitch_ = std::move(onSwitch); }
  void SetOnRemove(std::function<void(int)> onRemove) { onRemove_ = std::move(onRemove); }
  void Show(const std::vector<StopEntry>& entries);
  // The selected entry's id, or -1.
  int SelectedId() const;
  // The row of an entry, or -1.
  int RowOf(int id) const;
  const std::vector<StopEntry>& shown() const { return shown_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<StopEntry> shown_;
  std::function<void(int, bool)> onSwitch_;
  std::function<void(int)> onRemove_;
  bool filling_ = false;
};

}  // namespace pw
