#include "host/text_box.h"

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
  for (std::size_t lf = text_.find('\n', settled_); lf != std::string::npos; lf = text_.find('\n', lf + 1)) {
    if (lf > head_ && text_[lf - 1] == '\r') lineEnds_.push_back(lf + 1);
  }
  settled_ = text_.size();
  while (lineEnds_.size() > kMaxLines) {
    head_ = lineEnds_.front();
    lineEnds_.pop_front();
  }
  // Compact now and then, so dropping lines costs a constant amount per character.
  if (head_ > (1u << 20) && head_ > text_.size() / 2) {
    text_.erase(0, head_);
    for (auto& e : lineEnds_) e -= head_;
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
