#include "host/text_box.h"

namespace pw {

void TextBox::Append(std::string_view piece) {
  if (stream_) stream_(piece);
  const std::size_t start = text_.size();
  text_.append(piece);
  // A CR LF may straddle two pieces: look one character back.
  for (std::size_t i = start == 0 ? 0 : start - 1; i + 1 < text_.size(); ++i) {
    if (text_[i] == '\r' && text_[i + 1] == '\n') lineEnds_.push_back(i + 2);
  }
  while (lineEnds_.size() > kMaxLines) {
    head_ = lineEnds_.front();
    lineEnds_.pop_front();
  }
  // Compact now and then, so dropping lines costs a constant amount per character.
  if (head_ > (1u << 20) && head_ > text_.size() / 2) {
    text_.erase(0, head_);
    for (auto& e : lineEnds_) e -= head_;
    base_ += head_;
    head_ = 0;
  }
  selectedAll_ = false;
  ++generation_;
}

std::string_view TextBox::TextFrom(std::uint64_t from) const {
  const std::uint64_t first = from < keptStart() ? keptStart() : from > end() ? end() : from;
  return std::string_view(text_).substr(std::size_t(first - base_));
}

}  // namespace pw
