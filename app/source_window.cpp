#include "app/source_window.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include "host/qt/main_window.h"

namespace pw {

SourceWindow::SourceWindow(MainWindow& window, SourceSession& session)
    : window_(window), session_(session), watch_([&session] { session.SourceChanged(); }) {
  reload_ = new QAction("Reload on Change", &window_);
  reload_->setObjectName("ReloadOnChange");
  reload_->setCheckable(true);
  reload_->setChecked(session_.reloading());
  reload_->setToolTip("Assemble and restart the source when its file changes");
  QObject::connect(reload_, &QAction::toggled, &window_, [this](bool on) { session_.SetReloading(on); });
  session_.onWatch = [this](const std::string& path) {
    watch_.Watch(path);
    // In the File menu while a source runs: the window of a ROM keeps its own two items.
    auto* file = window_.findChild<QMenu*>("File");
    if (!file) return;
    if (path.empty()) {
      file->removeAction(reload_);
    } else if (!file->actions().contains(reload_)) {
      file->insertAction(window_.exit(), reload_);
    }
  };
  session_.onMessage = [this](const std::string& message) { ShowMessage(message); };
}

SourceWindow::~SourceWindow() {
  session_.onWatch = nullptr;
  session_.onMessage = nullptr;
}

void SourceWindow::ShowMessage(const std::string& message) {
  if (message.empty()) {
    if (box_) box_->hide();
    return;
  }
  if (!box_) {
    box_ = std::make_unique<QMessageBox>(QMessageBox::Warning, "Pixelwren", "", QMessageBox::Ok, &window_);
    box_->setObjectName("SourceMessage");
    box_->setModal(false);
    box_->setTextFormat(Qt::PlainText);
    // The source line and its caret line up in a fixed-width font.
    if (auto* label = box_->findChild<QLabel*>("qt_msgbox_label")) {
      label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
  }
  box_->setText(QString::fromStdString("The source no longer assembles; the last program that did runs on.\n\n" +
                                       message));
  box_->show();
}

}  // namespace pw
