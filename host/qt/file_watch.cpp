#include "host/qt/file_watch.h"

#include <QFile>
#include <QFileInfo>

namespace pw {

FileWatch::FileWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    if (!path_.empty() && changed_) changed_();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString&) { Seen(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) { Seen(); });
}

void FileWatch::Watch(const std::string& path) {
  if (path == path_) return;
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  settle_.stop();
  path_ = path;
  if (path_.empty()) return;
  const QString file = QFile::decodeName(path_.c_str());
  watcher_.addPath(file);
  watcher_.addPath(QFileInfo(file).absolutePath());
}

void FileWatch::Seen() {
  // A file renamed over the one watched is a new file: watched from now on.
  const QString file = QFile::decodeName(path_.c_str());
  if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
  settle_.start();
}

}  // namespace pw
