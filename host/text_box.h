// The content of the trace box: appended to in pieces, shown by the window.
// Appending costs the same however long the text is; the box keeps the newest
// kMaxLines complete lines and drops older ones whole.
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

  void Append(std::string_view piece);
  // Selection from the start of the text over all of it: the caret stands at the end.
  void SelectAll() { selectedAll_ = true; ++generation_; }

  std::string Text() const { return text_.substr(head_); }
  std::size_t size() const { return text_.size() - head_; }
  std::size_t completeLines() const { return lineEnds_.size(); }
  bool selectedAll() const { return selectedAll_; }
  std::uint64_t generation() const { return generation_; }

  // Positions counted over everything ever appended, so that a window can bring its copy
  // up to date with only what is new: the kept text runs from keptStart() to end().
  std::uint64_t keptStart() const { return base_ + head_; }
  std::uint64_t end() const { return base_ + text_.size(); }
  // The kept text from position `from` on (from its start when `from` was dropped).
  std::string_view TextFrom(std::uint64_t from) const;

  // Receives every appended piece as it is appended (the headless runner streams it).
  void SetStream(std::function<void(std::string_view)> stream) { stream_ = std::move(stream); }

 private:
  std::string text_;
  std::uint64_t base_ = 0;            // position of text_[0] among everything appended
  std::size_t head_ = 0;              // start of the kept text within text_
  std::deque<std::size_t> lineEnds_;  // offsets in text_ just past each kept CR LF
  bool selectedAll_ = false;
  std::uint64_t generation_ = 0;
  std::function<void(std::string_view)> stream_;
};

}  // namespace pw
