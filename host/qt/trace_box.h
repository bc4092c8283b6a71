// The trace box: a read-only text view that follows the program's TextBox, brought up to
// date at most once a frame with only what was appended since; it drops from its start what
// the box drops (whole lines, or the oldest characters), so it holds the same text.
#pragma once
#include <chrono>
#include <cstdint>

#include <QPlainTextEdit>

#include "host/text_box.h"

namespace pw {

class TraceBox final : public QPlainTextEdit {
 public:
  TraceBox(const TextBox& box, QWidget* parent);

  // Copies what is new; when copying takes long (a fast machine tracing every instruction),
  // the next copy waits a few times as long, so the machine never spends most of its time here.
  void Refresh(std::chrono::steady_clock::time_point now);
  // Brings the view up to date now (tests read it right after the program has run).
  void SyncNow();

 private:
  // Removes from the view's start what the box has dropped since the last time.
  void DropWhatTheBoxDropped();

  const TextBox& box_;
  std::uint64_t shown_ = 0;           // position in the box up to which the view holds the text
  std::uint64_t viewStart_ = 0;       // position in the box of the view's first character
  std::uint64_t lineEndsBeforeView_ = 0;  // the box's CR LF pairs before viewStart_
  std::uint64_t generation_ = ~std::uint64_t(0);
  std::chrono::steady_clock::time_point notBefore_{};
};

}  // namespace pw
