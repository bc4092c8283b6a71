// The content of the trace box: appended to in pieces, shown by the window.
// Appending costs the same however long the text is; the box keeps the newest
// kMaxLines complete lines and drops older ones whole, and keeps at most kMaxChars
// characters, cutting the oldest text (a line that never got its line end can grow
// by a piece at every restart). An append only adds the piece:
// the lines are counted and the old ones dropped a block at a time, and always before
// anything looks at the text, so what can be seen is the same as if done at each append.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace pw {

class TextBox {
 public:
  static constexpr std::size_t kMaxLines = 100000;
  // 16 Mi characters: 100,000 lines of up to 167 characters, four times the longest trace line.
  static constexpr std::size_t kMaxChars = std::size_t(1) << 24;

  void Append(std::string_view piece);
  // Selection from the start of the text over all of it: the caret stands at the end.
  void SelectAll() { selectedAll_ = true; ++generation_; }

  std::string Text() const { Settle(); return text_.substr(head_); }
  std::size_t size() const { Settle(); return text_.size() - head_; }
  std::size_t completeLines() const { Settle(); return lineEnds_.size(); }
  bool selectedAll() const { return selectedAll_; }
  std::uint64_t generation() const { return generation_; }

  // Positions counted over everything ever appended, so that a window can bring its copy
  // up to date with only what is new: the kept text runs from keptStart() to end().
  std::uint64_t keptStart() const { Settle(); return base_ + head_; }
  std::uint64_t end() const { return base_ + text_.size(); }
  // The kept text from position `from` on (from its start when `from` was dropped).
  std::string_view TextFrom(std::uint64_t from) const;

  // Receives every appended piece as it is appended (the headless runner streams it).
  void SetStream(std::function<void(std::string_view)> stream) { stream_ = std::move(stream); }

 private:
  static constexpr std::size_t kSettleEvery = 1 << 16;  // characters appended between settles
  // Counts the lines appended since the last time, drops the oldest beyond kMaxLines,
  // then the oldest characters beyond kMaxChars.
  void Settle() const;

  mutable std::string text_;
  mutable std::uint64_t base_ = 0;            // position of text_[0] among everything appended
  mutable std::size_t head_ = 0;              // start of the kept text within text_
  mutable std::size_t settled_ = 0;           // text_ before this has had its lines counted
  mutable std::deque<std::uint64_t> lineEnds_;  // positions just past each kept CR LF
  bool selectedAll_ = false;
  std::uint64_t generation_ = 0;
  std::function<void(std::string_view)> stream_;
};

}  // namespace pw
