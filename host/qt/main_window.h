// The Pixelwren window: the layout of Form1 at 15 twips a pixel, its menus and controls.
// It only shows and reports; QtHost connects its controls to the program.
#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QStringList>

#include "common/machine_rules.h"
#include "common/palettes.h"
#include "host/surface.h"
#include "host/text_box.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTimer;

namespace pw {

class FullScreenView;
class PictureBox;
class TraceBox;

class MainWindow final : public QMainWindow {
 public:
  MainWindow(const Surface& picture1, const TextBox& text1);
  ~MainWindow() override;

  PictureBox* picture1() const { return picture1_; }
  TraceBox* text1() const { return text1_; }
  QPushButton* command1(int index) const { return command1_[std::size_t(index)]; }
  QLabel* label1() const { return label1_; }
  QScrollBar* hscroll1() const { return hscroll1_; }
  QCheckBox* check1() const { return check1_; }

  QAction* openROM() const { return openROM_; }
  QAction* exit() const { return exit_; }
  QAction* reset() const { return reset_; }
  QAction* pausex() const { return pausex_; }
  QAction* about() const { return about_; }
  // View: the window's own settings, none of them the machine's.
  QAction* fullScreen() const { return fullScreen_; }
  // View > Palette: one radio item for each row of kPalettes (common/palettes.h).
  QAction* palette(std::size_t row) const { return palettes_[row]; }
  QAction* reduceFlicker() const { return reduceFlicker_; }
  QAction* mute() const { return mute_; }
  QAction* pauseUnfocused() const { return pauseUnfocused_; }
  QAction* keys() const { return keys_; }
  // CPU > Machine: one radio item for each row of kMachines (common/machine_rules.h).
  QAction* machine(int row) const { return machines_[std::size_t(row)]; }
  // The title and the checked item for the machine that runs.
  void ShowMachine(int row);
  // The CHIP-8 database's line for the ROM in the title, and Automatic checked when it chose.
  void ShowRom(const QString& line, bool automatic);

  // Called when the user closes the window; the window closes in any case.
  void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
  // Centres the window on its screen and shows it.
  void ShowCentred();
  // Brings the picture and the trace box up to date now, as the next frame would.
  void RefreshNow();
  // Called once a frame of the window, after the picture (the gamepads are read there).
  void SetOnFrame(std::function<void()> onFrame) { onFrame_ = std::move(onFrame); }
  // The machine's picture alone on the whole screen, or the window again.
  void ShowFullScreen(bool on);
  bool inFullScreen() const;
  FullScreenView* fullScreenView() const { return fullScreenView_.get(); }
  // A notice of the window's own in the status label (Label1) until the program next sets it,
  // and in its tool tip with those before it.
  void ShowNotice(const QString& text);
  // The title says so while Pause when inactive holds the machine.
  void ShowPaused(bool paused);
  // What brings the picture's surface up to date before it is shown (Host::Picture1).
  void SetPictureSync(std::function<void()> sync) { syncPicture_ = std::move(sync); }
  // A frame-paced machine's frame has ended: its picture is shown as it is now. While frames end,
  // the window's own 60 Hz refresh leaves the picture to them, so that every frame is shown once.
  void FrameEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreateViewMenu(QMenuBar* bar);
  void Refresh();
  void RefreshPicture();

  void ShowTitle();
  std::function<void()> syncPicture_;
  std::chrono::steady_clock::time_point lastFrame_{};
  PictureBox* picture1_ = nullptr;
  TraceBox* text1_ = nullptr;
  std::array<QPushButton*, 16> command1_{};
  QLabel* label1_ = nullptr;
  QScrollBar* hscroll1_ = nullptr;
  QLabel* label2_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QAction* openROM_ = nullptr;
  QAction* exit_ = nullptr;
  QAction* reset_ = nullptr;
  QAction* pausex_ = nullptr;
  QAction* about_ = nullptr;
  QAction* fullScreen_ = nullptr;
  std::array<QAction*, std::size(kPalettes)> palettes_{};
  QAction* reduceFlicker_ = nullptr;
  QAction* mute_ = nullptr;
  QAction* pauseUnfocused_ = nullptr;
  QAction* keys_ = nullptr;
  std::unique_ptr<FullScreenView> fullScreenView_;
  std::function<void()> onFrame_;
  std::array<QAction*, kAutomaticMachineRow + 1> machines_{};  // the rows, then Automatic
  QString machineName_, romLine_;  // the title's parts after "Pixelwren - by Orvell"
  bool paused_ = false;
  QStringList notices_;  // every notice shown, for the label's tool tip
  QTimer* frame_ = nullptr;
  std::function<void()> onClose_;
};

}  // namespace pw
