// Watches one file for changes on disk, as an editor saves it: written in place, or replaced by
// a new file renamed over it (which a plain watch of the file loses, so its folder is watched
// too). The changes of one save come together: told once they have settled.
#pragma once
#include <functional>
#include <string>

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace pw {

class FileWatch final : public QObject {
 public:
  static constexpr int kSettleMs = 50;

  explicit FileWatch(std::function<void()> changed);
  // The file to watch; "" watches nothing.
  void Watch(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  // `inFolder`: a change in the file's folder, which is the file's only when it changed it.
  void Seen(bool inFolder);

  QFileSystemWatcher watcher_;
  QTimer settle_;
  std::string path_;
  QDateTime modified_;  // the file's time and size when last seen
  qint64 size_ = -1;
  std::function<void()> changed_;
};

}  // namespace pw
