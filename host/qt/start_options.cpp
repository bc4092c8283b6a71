#include "host/qt/start_options.h"

#include <algorithm>
#include <vector>

#include <QByteArray>
#include <QPushButton>
#include <QtGlobal>

#include "core/machine.h"
#include "host/qt/main_window.h"

namespace pw {

void PrepareWindowScale(int scale) {
  if (scale < 1 || scale > 4) return;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

void BindLaptopKeys(const MainWindow& window, Machine& m) {
  // Main-keyboard letters and digits have their character codes as virtual-key codes.
  static constexpr char kRows[4][5] = {"1234", "QWER", "ASDF", "ZXCV"};
  std::vector<int> columns, rows;
  for (int i = 0; i < 16; ++i) {
    columns.push_back(window.command1(i)->x());
    rows.push_back(window.command1(i)->y());
  }
  auto place = [](std::vector<int> all, int at) {
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return int(std::lower_bound(all.begin(), all.end(), at) - all.begin());
  };
  for (int i = 0; i < 16; ++i) {
    const int column = std::min(place(columns, columns[std::size_t(i)]), 3);
    const int row = std::min(place(rows, rows[std::size_t(i)]), 3);
    m.KeyMap[std::size_t(i) + 1] = std::uint8_t(kRows[row][column]);
  }
}

}  // namespace pw
