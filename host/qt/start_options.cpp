/*
 * Passes a scale of 1 to 4 to Qt through the environment.
 */
#include "host/qt/start_options.h"

#include <QByteArray>
#include <QtGlobal>

namespace pw {

void PrepareWindowScale(int scale) {
  if (scale < 1 || scale > 4) return;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

}  // namespace pw
