#include "host/text_box.h"

#include <cstring>

namespace pw {

void TextBox::Append(std::string_view piece) {
  if (stream_) stream_(piece);
  text_.append(piece);
  if (text_.size() - settled_ >= kSettleEvery) Settle();
  selectedAll_ = false;
  ++generation_;
}

void TextBox::Settle() const {
  // A CR LF may straddle two appends, or the last settle: each LF looks one character back.
  const char* const text = text_.data();
  const char* const end = text + text_.size();
  for (const char* lf = text + settled_; (lf = static_cast<const char*>(std::memchr(lf, '\n', std::size_t(end - lf))));
       ++lf) {
    if (lf > text + head_ && lf[-1] == '\r') lineEnds_.push_back(base_ + std::uint64_t(lf + 1 - text));
  }
  settled_ = text_.size();
  if (lineEnds_.size() > kMaxLines) {
    const std::size_t drop = lineEnds_.size() - kMaxLines;
    head_ = std::size_t(lineEnds_[drop - 1] - base_);
    lineEnds_.erase(lineEnds_.begin(), lineEnds_.begin() + std::ptrdiff_t(drop));
  }
  if (text_.size() - head_ > kMaxChars) {
    // Only long lines get here: the cut falls where it must, inside a line, but never between
    // the CR and the LF of a line end.
    head_ = text_.size() - kMaxChars;
    if (text_[head_] == '\n' && text_[head_ - 1] == '\r') ++head_;
    while (!lineEnds_.empty() && lineEnds_.front() <= base_ + head_) lineEnds_.pop_front();
  }
  // Compact now and then, so dropping lines costs a constant amount per character.
  if (head_ > (1u << 20) && head_ > text_.size() / 2) {
    text_.erase(0, head_);
    base_ += head_;
    settled_ -= head_;
    head_ = 0;
  }
}

std::string_view TextBox::TextFrom(std::uint64_t from) const {
  const std::uint64_t kept = keptStart();
  const std::uint64_t first = from < kept ? kept : from > end() ? end() : from;
  return std::string_view(text_).substr(std::size_t(first - base_));
}

}  // namespace pw
