#include "host/qt/main_window.h"

#include <algorithm>
#include <chrono>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "common/keypad.h"
#include "host/qt/full_screen_view.h"
#include "host/qt/picture_box.h"
#include "host/qt/window_scale.h"
#include "host/qt/trace_box.h"

// The icon lives in this static library, so it must be pulled in by name.
static void InitResources() { Q_INIT_RESOURCE(pixelwren); }

namespace pw {
namespace {

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QString(":/pixelwren/icon_%1.png").arg(size));
  return icon;
}

// The layout is drawn in twips, 15 to a pixel.
constexpr int Px(int twips) { return twips / 15; }
QRect Twips(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace

MainWindow::MainWindow(const Surface& picture1, const TextBox& text1) {
  setObjectName("Form1");
  setWindowTitle("Pixelwren - by Orvell");
  setWindowIcon(ProgramIcon());
  // A fixed single border: closing only, no maximise and no minimise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(Px(9345), Px(4890));
  client->setFocusPolicy(Qt::ClickFocus);  // the window, not a control, has the focus at start
  setCentralWidget(client);

  picture1_ = new PictureBox(picture1, client);
  text1_ = new TraceBox(text1, client);
  CreateControls();
  CreateMenus();
  adjustSize();
  setFixedSize(size());

  frame_ = new QTimer(this);
  connect(frame_, &QTimer::timeout, this, &MainWindow::Refresh);
  frame_->start(16);
}

void MainWindow::CreateControls() {
  QWidget* client = centralWidget();
  picture1_->setObjectName("Picture1");
  picture1_->setGeometry(Twips(0, 0, 4095, 2055));
  text1_->setObjectName("Text1");
  text1_->setGeometry(Twips(4200, 120, 5055, 4695));
  text1_->setFocusPolicy(Qt::ClickFocus);

  for (std::size_t i = 0; i < kKeypad.size(); ++i) {
    const KeypadButton& c = kKeypad[i];
    auto* b = new QPushButton(QString::fromLatin1(c.caption), client);
    b->setObjectName(QString("Command1_%1").arg(i));
    b->setGeometry(Twips(840 + 600 * c.column, 2160 + 480 * c.row, 495, 375));
    command1_[i] = b;
  }

  label1_ = new QLabel(client);
  label1_->setObjectName("Label1");
  label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label1_->setGeometry(Twips(840, 4080, 2295, 375));

  hscroll1_ = new QScrollBar(Qt::Horizontal, client);
  hscroll1_->setObjectName("HScroll1");
  hscroll1_->setRange(0, 1000);
  hscroll1_->setValue(500);
  hscroll1_->setGeometry(Twips(840, 4560, 2295, 255));

  label2_ = new QLabel("Speed", client);
  label2_->setObjectName("Label2");
  QFont sans;
  sans.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
  sans.setStyleHint(QFont::SansSerif);
  sans.setPointSizeF(9.75);
  label2_->setFont(sans);
  label2_->setGeometry(Twips(120, 4560, 615, 255));

  check1_ = new QCheckBox("Debug", client);
  check1_->setObjectName("Check1");
  check1_->setGeometry(Twips(3240, 4560, 975, 255));
}

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);  // the window's own bar, so that its height is part of the layout
  QMenu* file = bar->addMenu("File");
  file->setObjectName("File");
  openROM_ = file->addAction("Open ROM");
  openROM_->setObjectName("OpenROM");
  exit_ = file->addAction("Exit");
  exit_->setObjectName("Exit");
  QMenu* cpu = bar->addMenu("CPU");
  cpu->setObjectName("CPU");
  reset_ = cpu->addAction("Reset");
  reset_->setObjectName("Reset");
  pausex_ = cpu->addAction("Pause");
  pausex_->setObjectName("pausex");
  QMenu* machine = cpu->addMenu("Machine");
  machine->setObjectName("Machine");
  auto* group = new QActionGroup(this);
  for (std::size_t row = 0; row < std::size(kMachines); ++row) {
    const MachineRules& rules = kMachines[row];
    const std::string_view menuName = rules.MenuName();
    const QString name = QString::fromUtf8(menuName.data(), qsizetype(menuName.size()));
    machines_[row] = machine->addAction(name);
    machines_[row]->setObjectName(QString::fromUtf8(rules.id.data(), qsizetype(rules.id.size())));
    machines_[row]->setCheckable(true);
    group->addAction(machines_[row]);
  }
  machine->addSeparator();
  machines_[kAutomaticMachineRow] = machine->addAction("Automatic (by the CHIP-8 database)");
  machines_[kAutomaticMachineRow]->setObjectName("auto");
  machines_[kAutomaticMachineRow]->setCheckable(true);
  group->addAction(machines_[kAutomaticMachineRow]);
  machines_[0]->setChecked(true);
  CreateViewMenu(bar);
  about_ = bar->addAction("About");
  about_->setObjectName("About");
}

MainWindow::~MainWindow() = default;

// The window's own settings: none changes the machine, its pixels or what it records.
void MainWindow::CreateViewMenu(QMenuBar* bar) {
  QMenu* view = bar->addMenu("View");
  view->setObjectName("View");
  fullScreen_ = view->addAction("Full screen");
  fullScreen_->setObjectName("fullScreen");
  fullScreen_->setCheckable(true);
  fullScreen_->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return),
                             QKeySequence(Qt::ALT | Qt::Key_Enter)});
  QMenu* palette = view->addMenu("Palette");
  palette->setObjectName("Palette");
  auto* group = new QActionGroup(this);
  for (std::size_t row = 0; row < std::size(kPalettes); ++row) {
    if (row == 4) palette->addSeparator();  // the four-colour sets
    const Palette& p = kPalettes[row];
    palettes_[row] = palette->addAction(QString::fromUtf8(p.name.data(), qsizetype(p.name.size())));
    palettes_[row]->setObjectName(QString("palette_") + QString::fromUtf8(p.id.data(), qsizetype(p.id.size())));
    palettes_[row]->setCheckable(true);
    group->addAction(palettes_[row]);
  }
  palettes_[kDefaultPalette]->setChecked(true);
  reduceFlicker_ = view->addAction("Reduce flicker");
  reduceFlicker_->setObjectName("reduceFlicker");
  reduceFlicker_->setCheckable(true);
  mute_ = view->addAction("Mute");
  mute_->setObjectName("mute");
  mute_->setCheckable(true);
  pauseUnfocused_ = view->addAction("Pause when inactive");
  pauseUnfocused_->setObjectName("pauseUnfocused");
  pauseUnfocused_->setCheckable(true);
  view->addSeparator();
  keys_ = view->addAction("Keys");
  keys_->setObjectName("keys");
  keys_->setShortcut(QKeySequence(Qt::Key_F1));
  // The shortcuts work in this window while the menu is closed (the debugger's window has keys
  // of its own: F11 is its Step); the full-screen view has its own way out.
  addAction(fullScreen_);
  addAction(keys_);
}

void MainWindow::ShowFullScreen(bool on) {
  if (on == inFullScreen()) {
    fullScreen_->setChecked(on);
    return;
  }
  if (on) {
    if (!fullScreenView_) {
      fullScreenView_ = std::make_unique<FullScreenView>(picture1_->shown(), [this] { ShowFullScreen(false); });
      fullScreenView_->setWindowIcon(windowIcon());
      fullScreenView_->addAction(keys_);  // F1 there too (it leaves full screen for the help)
    }
    // On the screen the window is on.
    if (QScreen* screen = this->screen()) fullScreenView_->setGeometry(screen->geometry());
    fullScreenView_->showFullScreen();
    fullScreenView_->raise();
    fullScreenView_->activateWindow();
  } else {
    fullScreenView_->hide();
    raise();
    activateWindow();
  }
  fullScreen_->setChecked(on);
}

bool MainWindow::inFullScreen() const { return fullScreenView_ != nullptr && fullScreenView_->isVisible(); }

void MainWindow::ShowPaused(bool paused) {
  paused_ = paused;
  ShowTitle();
}

void MainWindow::ShowNotice(const QString& text) {
  label1_->setText(text);
  // The tool tip keeps the notices before it too: the label shows one at a time.
  notices_ << text;
  label1_->setToolTip(notices_.join('\n'));
}

void MainWindow::ShowMachine(int row) {
  if (row < 0 || std::size_t(row) >= machines_.size()) return;
  machines_[std::size_t(row)]->setChecked(true);
  if (std::size_t(row) == kAutomaticMachineRow) return;
  const MachineRules& rules = kMachines[std::size_t(row)];
  machineName_ = !rules.named ? QString() : QString::fromUtf8(rules.name.data(), qsizetype(rules.name.size()));
  ShowTitle();
}

void MainWindow::ShowRom(const QString& line, bool automatic) {
  if (automatic) machines_[kAutomaticMachineRow]->setChecked(true);
  romLine_ = line;
  ShowTitle();
}

// Pixelwren's own machine is the window's as it always was; another says which it is, and a
// ROM the CHIP-8 database knows is named (under auto, one it does not know is said to be so).
void MainWindow::ShowTitle() {
  QString title = "Pixelwren - by Orvell";
  if (!machineName_.isEmpty()) title += " - " + machineName_;
  if (!romLine_.isEmpty()) title += " - " + romLine_;
  if (paused_) title += " - paused while inactive";
  setWindowTitle(title);
}

void MainWindow::ShowCentred() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    // Centred with its frame, and wholly on the screen: the title bar and the menus in reach.
    setGeometry(PlaceOnScreen(size(), screen->availableGeometry()));
    // One repaint a frame at most.
    frame_->setInterval(std::max(1, int(1000.0 / std::max(1.0, screen->refreshRate()))));
  } else {
    frame_->setInterval(16);
  }
  show();
  centralWidget()->setFocus();
}

void MainWindow::Refresh() {
  const auto now = std::chrono::steady_clock::now();
  if (syncPicture_) syncPicture_();
  if (now - lastFrame_ > std::chrono::milliseconds(100)) RefreshPicture();
  text1_->Refresh(now);
  if (onFrame_) onFrame_();
}

void MainWindow::RefreshNow() {
  if (syncPicture_) syncPicture_();
  RefreshPicture();
  text1_->SyncNow();
}

void MainWindow::FrameEnded() {
  lastFrame_ = std::chrono::steady_clock::now();
  if (syncPicture_) syncPicture_();
  RefreshPicture();
}

void MainWindow::RefreshPicture() {
  if (picture1_->Refresh() && inFullScreen()) fullScreenView_->update();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (onClose_) onClose_();
}

}  // namespace pw
