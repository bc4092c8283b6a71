// The trace box: a read-only text view that follows the program's TextBox, brought up to
// date at most once a frame with only what was appended since, and while the trace grows fast
// with only the newest lines that show. It drops from its start what the box drops (the oldest
// lines, or the oldest characters of a long line), so that it never holds more than the box.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <QPlainTextEdit>

#include "host/text_box.h"

namespace pw {

class TraceBox final : public QPlainTextEdit {
 public:
  // The most characters one frame copies into the view, a few milliseconds of work: however
  // fast the trace grows, the window's events never wait long behind the box.
  static constexpr std::size_t kFrameBudget = 64 * 1024;
  // Room a shown line is given in ShownBudget: longer than any trace line.
  static constexpr std::size_t kLineRoom = 64;
  // How often at most a growing trace is shown: five times a second.
  static constexpr std::chrono::milliseconds kGrowingInterval{200};

  TraceBox(const TextBox& box, QWidget* parent);

  // Copies what is new, at most ShownBudget() characters: when more has arrived, the view
  // starts afresh from the newest lines, as many as show, and frames in which the trace has not
  // grown fill in the older kept lines above them, kFrameBudget characters a frame. When copying
  // takes long, the next copy waits a few times as long, so the machine never spends most of its
  // time here.
  void Refresh(std::chrono::steady_clock::time_point now);
  // The characters of the newest lines that fill the view (its rows, kLineRoom each), at most
  // kFrameBudget: what a frame in which the trace grew copies at most.
  std::size_t ShownBudget() const;
  // Brings the view up to date now, all of the kept text (tests read it right after the
  // program has run).
  void SyncNow();

 private:
  bool Complete() const;
  void Sync(std::size_t budget);
  void Backfill(std::size_t budget);
  void ShowSelection();
  void DropWhatTheBoxDropped();

  const TextBox& box_;
  std::uint64_t shown_ = 0;           // position in the box up to which the view holds the text
  std::uint64_t viewStart_ = 0;       // position in the box where the view's text begins
  std::uint64_t generation_ = ~std::uint64_t(0);
  std::chrono::steady_clock::time_point notBefore_{};
};

}  // namespace pw
