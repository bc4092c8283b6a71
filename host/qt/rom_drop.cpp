#include "host/qt/rom_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace pw {
namespace {

// The first local file the drag carries, or an empty name.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

RomDrop::RomDrop(QWidget* window, std::function<void(const std::string&)> load)
    : window_(window), load_(std::move(load)) {
  window_->setAcceptDrops(true);
  QCoreApplication::instance()->installEventFilter(this);
}

RomDrop::~RomDrop() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// Drags are taken where they enter the window, at its QWindow, as keys are: the trace box
// would otherwise see a drag over it first, and a drop anywhere on the window must load.
bool RomDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (window_ == nullptr || watched != window_->windowHandle()) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QString file = DroppedFile(drop->mimeData());
  if (file.isEmpty()) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // Loading starts the machine, which never returns: it runs from the event loop, as every
    // handler of the window does, not inside the platform's drop code.
    const std::string path = QFile::encodeName(file).toStdString();
    QTimer::singleShot(0, this, [this, path] { load_(path); });
  }
  return true;
}

}  // namespace pw
