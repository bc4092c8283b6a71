// The window's tests run on Qt's offscreen platform: no display and no sound device needed.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own dialogs, which a test can answer, rather than a desktop's native ones.
  qunsetenv("QT_QPA_PLATFORMTHEME");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
