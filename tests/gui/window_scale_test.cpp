// --scale N: the whole window N times larger through Qt's scale factor, the layout unchanged,
// and the machine's screen scaled nearest-neighbour so that every pixel stays a sharp square.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPixmap>

#include "host/qt/picture_box.h"
#include "host/qt/window_scale.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

// The scale this process's window should have: set by the test below for the copy of this
// program it starts; 1 in an ordinary run.
int ExpectedScale() {
  const char* s = std::getenv("PIXELWREN_SCALE_CHECK");
  return s == nullptr ? 1 : std::atoi(s);
}

TEST(WindowAtScale, TheLayoutKeepsItsSizeAndEveryScreenPixelIsASharpSquare) {
  const int s = ExpectedScale();
  WindowRig r;
  Surface& picture = r.host.Picture1();
  const Colour on = MakeColour(0, 200, 255);
  // A checkerboard of single pixels: any smoothing would blend neighbours.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((x + y) % 2 == 0) picture.FillBox(x, y, x, y, on);
  r.w.RefreshNow();

  EXPECT_EQ(r.w.centralWidget()->size(), QSize(623, 326)) << "9345 x 4890 twips, whatever the scale";
  const QPixmap window = r.w.grab();
  EXPECT_EQ(window.devicePixelRatio(), double(s));
  EXPECT_EQ(window.size(), r.w.size() * s);

  const QImage shot = r.w.picture1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin = r.w.picture1()->contentsRect().topLeft() * s;
  int wrong = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx) {
          const QRgb got = shot.pixel(origin.x() + x * s + dx, origin.y() + y * s + dy) & 0xFFFFFFu;
          if (got != picture.ReadPixel(x, y) && ++wrong <= 5) {
            ADD_FAILURE() << "surface pixel (" << x << ", " << y << ") shows " << std::hex << got;
          }
        }
  EXPECT_EQ(wrong, 0);
}

// The scale must be in place before Qt starts, so each is checked in a fresh copy of this program.
TEST(WindowScale, EachScaleFrom2To4DrawsTheWholeWindowLargerAndSharp) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const char* before = std::getenv("QT_SCALE_FACTOR");
  const std::string saved = before == nullptr ? "" : before;
  for (int scale : {2, 3, 4}) {
    PrepareWindowScale(scale);
    const std::string line = "PIXELWREN_SCALE_CHECK=" + std::to_string(scale) +
                             " '" + self + "' --gtest_filter=WindowAtScale.* 2>&1";
    FILE* child = popen(line.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 512> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), child)) > 0) output.append(chunk.data(), n);
    EXPECT_EQ(pclose(child), 0) << "scale " << scale << ":\n" << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }
  if (before == nullptr) {
    qunsetenv("QT_SCALE_FACTOR");
  } else {
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(saved));
  }
}

// The scale steps down until the window and room for its frame fit; placing keeps the frame on
// the screen, centring when there is room.
TEST(WindowScale, TheLargestScaleThatFitsIsUsedAndTheWindowStaysOnTheScreen) {
  const QSize window(623, 345);
  struct Fit {
    int asked;
    QSize available;
    int used;
  };
  const Fit fits[] = {
      {4, {1600, 1000}, 2}, {3, {1600, 1000}, 2}, {2, {1600, 1000}, 2}, {4, {3840, 2160}, 4},
      {3, {1885, 1075}, 3}, {3, {1884, 1075}, 2}, {3, {1885, 1074}, 2}, {2, {800, 600}, 1},
      {1, {320, 200}, 1},   {0, {320, 200}, 0},
  };
  for (const Fit& f : fits) {
    EXPECT_EQ(LargestFittingScale(f.asked, window, f.available), f.used) << f.asked << " in " << f.available.width();
  }
  const QRect screen(0, 0, 1600, 1000);
  EXPECT_EQ(PlaceOnScreen(window, screen).center(), screen.center()) << "room enough: centred";
  const QRect left(-1920, 0, 1920, 1080);  // a screen left of the primary one
  EXPECT_LE((PlaceOnScreen(window * 2, left).center() - left.center()).manhattanLength(), 1);
  for (const QRect& available : {screen, left, QRect(0, 0, 1250, 700), QRect(0, 0, 600, 300)}) {
    for (const int s : {1, 2, 3, 4}) {
      const QRect r = PlaceOnScreen(window * s, available);
      const QRect frame = r + kFrameAllowance;
      EXPECT_EQ(r.size(), window * s);
      EXPECT_GE(frame.top(), available.top()) << "the title bar stays in reach";
      EXPECT_GE(frame.left(), available.left());
      if (frame.width() <= available.width() && frame.height() <= available.height()) {
        EXPECT_TRUE(available.contains(frame)) << s << " in " << available.width();
      }
    }
  }
}

}  // namespace
}  // namespace pw::test
