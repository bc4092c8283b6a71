// Files dropped on the window: the first local file of a drop is loaded as File > Open ROM
// loads a file. Drags of anything else (text, remote addresses) are refused.
#pragma once
#include <functional>
#include <string>

#include <QObject>

class QWidget;

namespace pw {

class RomDrop final : public QObject {
 public:
  RomDrop(QWidget* window, std::function<void(const std::string&)> load);
  ~RomDrop() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<void(const std::string&)> load_;
};

}  // namespace pw
