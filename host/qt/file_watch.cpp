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
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString&) { Seen(false); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) { Seen(true); });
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
  const QFileInfo info(file);
  modified_ = info.lastModified();
  size_ = info.exists() ? info.size() : -1;
}

void FileWatch::Seen(bool inFolder) {
  // A file renamed over the one watched is a new file: watched from now on.
  const QString file = QFile::decodeName(path_.c_str());
  const bool replaced = !watcher_.files().contains(file) && QFileInfo::exists(file);
  if (replaced) watcher_.addPath(file);
  const QFileInfo info(file);
  const QDateTime modified = info.lastModified();
  const qint64 size = info.exists() ? info.size() : -1;
  const bool same = modified == modified_ && size == size_;
  modified_ = modified;
  size_ = size;
  // Another file of the folder changed: nothing to tell.
  if (inFolder && !replaced && same) return;
  settle_.start();
}

}  // namespace pw
