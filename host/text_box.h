// The content of the trace box: appended to in pieces, shown by the window.
// Appending costs the same however long the text is; the box keeps the newest
// kMaxLines complete lines and drops older ones whole, and keeps at most kMaxChars
// characters, cutting the oldest text (a line that never got its line end can grow
// by a piece at every restart). Lines are counted, and the oldest dropped, as they end;
// the character bound, the handing of new text to the stream and the reclaiming of dropped
// text happen a block at a time, and always before anything looks at the text, so what can
// be seen is the same as if done at each append.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pw {

class TextBox {
 public:
  static constexpr std::size_t kMaxLines = 100000;
  // 16 Mi characters: 100,000 lines of up to 167 characters, four times the longest trace line.
  static constexpr std::size_t kMaxChars = std::size_t(1) << 24;

  // Any text, line ends included.
  void Append(std::string_view piece);
  // The trace's own way: room for n characters at the end, which the caller writes and then
  // appends with AppendWritten, with nothing else done to the box in between. The text written
  // so holds no line feed; the line end comes with AppendLineEnd.
  char* Room(std::size_t n) {
    if (n > capacity_ - used_) [[unlikely]] Grow(n);
    return buffer_.get() + used_;
  }
  void AppendWritten(std::size_t n) {
    used_ += n;
    Appended();
  }
  void AppendLineEnd() {
    char* p = Room(2);
    p[0] = '\r';
    p[1] = '\n';
    used_ += 2;
    LineEnded(used_);
    Appended();
  }
  // Selection from the start of the text over all of it: the caret stands at the end.
  void SelectAll() { selectedAll_ = true; ++generation_; }
  // AppendLineEnd, then SelectAll: the end of a trace line. Once the box is full of lines its
  // common case calls nothing.
  void AppendLineEndAndSelectAll() {
    if (!FitsLineEndAnd(0)) [[unlikely]] {
      AppendLineEnd();
      SelectAll();
      return;
    }
    LineEndInFullBox();
  }
  // Whether a line end and then n characters more fit in the common case: room for them, the box
  // full of lines, and no settle due before their end.
  bool FitsLineEndAnd(std::size_t n) const {
    return capacity_ - used_ >= n + 2 && lines_ == kMaxLines && used_ + n + 2 - lastSettle_ < kSettleEvery;
  }
  // How many times in a row a line end and then at most n characters more fit in the common case,
  // FitsLineEndAnd(n) holding before each: 0 unless the box is full of lines.
  std::size_t TimesLineEndAndFit(std::size_t n) const {
    const std::size_t sinceSettle = used_ - lastSettle_;
    if (lines_ != kMaxLines || sinceSettle >= kSettleEvery) return 0;
    const std::size_t room = capacity_ - used_;
    const std::size_t beforeSettle = kSettleEvery - 1 - sinceSettle;
    return (room < beforeSettle ? room : beforeSettle) / (n + 2);
  }
  // AppendLineEndAndSelectAll where FitsLineEndAnd(n) holds; returns the room for the n
  // characters after it (appended with AppendWritten).
  char* LineEndInFullBox() {
    // The box is full of lines: the oldest goes, and its place in the ring takes the newest. Every
    // member is read before the text is written (a character store may alias any of them).
    const std::size_t end = used_ + 2;
    std::uint64_t* const oldest = &lineEnds_[firstLine_];
    const std::uint64_t base = base_;
    const std::size_t next = firstLine_ + 1 == kMaxLines ? 0 : firstLine_ + 1;
    const std::uint64_t generation = generation_ + 2;
    char* const text = buffer_.get();
    head_ = std::size_t(*oldest - base);
    *oldest = base + end;
    firstLine_ = next;
    used_ = end;
    selectedAll_ = true;
    generation_ = generation;
    std::memcpy(text + end - 2, "\r\n", 2);
    return text + end;
  }
  bool HasRoom(std::size_t n) const { return capacity_ - used_ >= n; }

  // Many lines in a row in the common case of a full box, each the last line's end and then the
  // next line's characters, exactly as LineEndInFullBox and AppendWritten would write them, with
  // the box's bookkeeping kept in the run (a local of the writer, so in registers) and brought
  // back once: OpenLines, then at most TimesLineEndAndFit(n) lines of at most n characters each,
  // then CloseLines before anything else reads or changes the box.
  struct LineRun {
    char* text;
    std::size_t used;
    std::uint64_t* ends;
    std::size_t first;
    std::uint64_t base;
    std::size_t head;
    std::uint64_t lines;
    // The last line's end; returns the room for the next line's characters.
    char* LineEnd() {
      std::memcpy(text + used, "\r\n", 2);
      used += 2;
      std::uint64_t* const oldest = ends + first;  // the oldest line goes; its place takes the newest
      head = std::size_t(*oldest - base);
      *oldest = base + used;
      first = first + 1 == kMaxLines ? 0 : first + 1;
      ++lines;
      return text + used;
    }
    void Written(std::size_t n) { used += n; }
  };
  LineRun OpenLines() { return {buffer_.get(), used_, lineEnds_.get(), firstLine_, base_, head_, 0}; }
  void CloseLines(const LineRun& run) {
    if (run.lines == 0) return;
    used_ = run.used;
    firstLine_ = run.first;
    head_ = run.head;
    generation_ += 3 * run.lines;  // each line: its line end, the selection and the append
    selectedAll_ = false;          // the last append ends after the selection
  }

  std::string Text() const { Settle(); return std::string(View().substr(head_)); }
  std::size_t size() const { Settle(); return used_ - head_; }
  std::size_t completeLines() const { Settle(); return lines_; }
  bool selectedAll() const { return selectedAll_; }
  std::uint64_t generation() const { return generation_; }

  // Positions counted over everything ever appended, so that a window can bring its copy
  // up to date with only what is new: the kept text runs from keptStart() to end().
  std::uint64_t keptStart() const { Settle(); return base_ + head_; }
  std::uint64_t end() const { return base_ + used_; }
  // The kept text from position `from` on (from its start when `from` was dropped).
  std::string_view TextFrom(std::uint64_t from) const;

  // Receives everything appended from now on, in order, in blocks of the box's own text (the
  // headless runner writes the trace file with it). FlushStream hands over what is still due.
  void SetStream(std::function<void(std::string_view)> stream) {
    FlushStream();
    stream_ = std::move(stream);
    streamed_ = used_;
  }
  void FlushStream() const;

 private:
  static constexpr std::size_t kSettleEvery = 1 << 16;  // characters appended between settles

  std::string_view View() const { return std::string_view(buffer_.get(), used_); }
  void Appended() {
    selectedAll_ = false;
    ++generation_;
    if (used_ - lastSettle_ >= kSettleEvery) [[unlikely]] Settle();
  }
  // A line has ended just before `end` (an index into the buffer): the oldest is dropped
  // once there are more than kMaxLines.
  void LineEnded(std::size_t end) {
    if (lines_ == kMaxLines) {
      // The oldest line goes, and its place in the ring takes the newest.
      head_ = std::size_t(lineEnds_[firstLine_] - base_);
      lineEnds_[firstLine_] = base_ + end;
      if (++firstLine_ == kMaxLines) firstLine_ = 0;
      return;
    }
    AddLine(end);
  }
  void AddLine(std::size_t end);
  void Grow(std::size_t n);
  // Streams what is due, cuts the oldest characters beyond kMaxChars, reclaims dropped text.
  void Settle() const;

  mutable std::unique_ptr<char[]> buffer_;
  mutable std::size_t capacity_ = 0;
  mutable std::size_t used_ = 0;
  mutable std::uint64_t base_ = 0;        // position of buffer_[0] among everything appended
  mutable std::size_t head_ = 0;          // start of the kept text within the buffer
  mutable std::size_t lastSettle_ = 0;    // used_ at the last settle
  mutable std::size_t streamed_ = 0;      // the stream has had the buffer up to here
  // Positions just past each kept CR LF, oldest first, in a ring that grows up to kMaxLines.
  std::uint64_t OldestLineEnd() const { return lineEnds_[firstLine_]; }
  void DropOldestLine() const {
    if (++firstLine_ == ringSize_) firstLine_ = 0;
    --lines_;
  }
  mutable std::unique_ptr<std::uint64_t[]> lineEnds_;
  mutable std::size_t ringSize_ = 0;
  mutable std::size_t firstLine_ = 0;
  mutable std::size_t lines_ = 0;
  bool selectedAll_ = false;
  std::uint64_t generation_ = 0;
  std::function<void(std::string_view)> stream_;
};

}  // namespace pw
