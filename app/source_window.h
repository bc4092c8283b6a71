// The window's side of an Octo source opened as the ROM (app/source_session.h): the file
// watched, File > Reload on Change (in the menu while a source runs, on unless turned off), and
// the message of a source that no longer assembles, shown beside the window while the last good
// program runs on.
#pragma once
#include <memory>
#include <string>

#include "app/source_session.h"
#include "host/qt/file_watch.h"

class QAction;
class QMessageBox;

namespace pw {

class MainWindow;

class SourceWindow {
 public:
  SourceWindow(MainWindow& window, SourceSession& session);
  ~SourceWindow();

  QAction* reloadOnChange() const { return reload_; }
  // The box with the assembler's message, shown while the source on disk does not assemble.
  QMessageBox* messageBox() const { return box_.get(); }
  FileWatch& watch() { return watch_; }

 private:
  void ShowMessage(const std::string& message);

  MainWindow& window_;
  SourceSession& session_;
  FileWatch watch_;
  QAction* reload_ = nullptr;
  std::unique_ptr<QMessageBox> box_;
};

}  // namespace pw
