#include "host/text_box.h"

#include <algorithm>

namespace pw {

void TextBox::Append(std::string_view piece) {
  char* const room = Room(piece.size());  // first: making room may move the text
  const std::size_t start = used_;
  if (!piece.empty()) std::memcpy(room, piece.data(), piece.size());
  used_ += piece.size();
  // Each LF after a CR ends a line; the CR may be the last character before the piece.
  const char* const text = buffer_.get();
  for (const char* lf = text + start;
       lf && (lf = static_cast<const char*>(std::memchr(lf, '\n', std::size_t(text + used_ - lf)))); ++lf) {
    if (lf > text + head_ && lf[-1] == '\r') LineEnded(std::size_t(lf + 1 - text));
  }
  Appended();
}

void TextBox::AddLine(std::size_t end) {
  if (lines_ == ringSize_) {
    // Below kMaxLines the ring grows, its lines unwrapped in order.
    const std::size_t size = std::min(kMaxLines, std::max<std::size_t>(1024, 2 * ringSize_));
    std::unique_ptr<std::uint64_t[]> grown(new std::uint64_t[size]);
    for (std::size_t i = 0; i < lines_; ++i) grown[i] = lineEnds_[(firstLine_ + i) % ringSize_];
    lineEnds_ = std::move(grown);
    ringSize_ = size;
    firstLine_ = 0;
  }
  std::size_t at = firstLine_ + lines_;
  if (at >= ringSize_) at -= ringSize_;
  lineEnds_[at] = base_ + end;
  ++lines_;
}

void TextBox::FlushStream() const {
  if (!stream_ || streamed_ >= used_) return;
  const std::string_view due = View().substr(streamed_);
  streamed_ = used_;
  stream_(due);
}

void TextBox::Grow(std::size_t n) {
  // The dropped text goes first: streamed, then left behind.
  FlushStream();
  const std::size_t kept = used_ - head_;
  if (kept + n <= capacity_ / 2) {
    std::memmove(buffer_.get(), buffer_.get() + head_, kept);
  } else {
    const std::size_t capacity = std::max({2 * capacity_, 2 * (kept + n), kSettleEvery});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (kept > 0) std::memcpy(grown.get(), buffer_.get() + head_, kept);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  base_ += head_;
  lastSettle_ = lastSettle_ > head_ ? lastSettle_ - head_ : 0;
  used_ = streamed_ = kept;
  head_ = 0;
}

void TextBox::Settle() const {
  FlushStream();
  lastSettle_ = used_;
  if (used_ - head_ > kMaxChars) {
    // Only long lines get here: the cut falls where it must, inside a line, but never between
    // the CR and the LF of a line end.
    head_ = used_ - kMaxChars;
    if (buffer_[head_] == '\n' && buffer_[head_ - 1] == '\r') ++head_;
    while (lines_ > 0 && OldestLineEnd() <= base_ + head_) DropOldestLine();
  }
  // Reclaim the dropped text now and then, so dropping lines costs a constant amount per character.
  if (head_ > (std::size_t(1) << 20) && head_ > used_ / 2) {
    std::memmove(buffer_.get(), buffer_.get() + head_, used_ - head_);
    base_ += head_;
    used_ -= head_;
    lastSettle_ = streamed_ = used_;
    head_ = 0;
  }
}

std::string_view TextBox::TextFrom(std::uint64_t from) const {
  const std::uint64_t kept = keptStart();
  const std::uint64_t first = from < kept ? kept : from > end() ? end() : from;
  return View().substr(std::size_t(first - base_));
}

}  // namespace pw
