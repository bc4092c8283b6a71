// The debugger's disassembly around ProgramCounter: the margin (a breakpoint's mark, hollow when
// it is off, the next
// instruction's arrow, or a cross at the instruction that faulted), the address, the two bytes, the instruction in the assembler's syntax
// and the handler the machine runs for it. A click in the margin or F9 toggles a breakpoint.
// While the machine runs the lines follow PC, except while the pointer moves over them (and
// for a moment after it rests): a click then lands on the line the user aimed at. The line in
// focus (PC's, or one asked for with Reveal) is scrolled into sight with lines above it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QTableWidget>

#include "common/address_labels.h"
#include "host/debug_view.h"

namespace pw {

class DebuggerDisassembly final : public QTableWidget {
 public:
  // The two bytes as the assembler writes them.
  using Disassembler = std::function<std::string(std::uint8_t high, std::uint8_t low)>;
  // Which addresses of memory begin an instruction, found by following the program from the
  // entries (the assembler's walk, tools/asm/code_walk.h): one flag an address.
  using CodeWalk =
      std::function<std::vector<bool>(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries)>;
  // Instructions longer than two bytes (XO-CHIP's LD I, LONG NNNN): the size of the instruction
  // that begins with these two bytes (2 for most), and the text of one given all of its bytes.
  using SizeOf = std::function<int(std::uint8_t high, std::uint8_t low)>;
  using WideDisassembler = std::function<std::string(std::span<const std::uint8_t> bytes)>;
  // The most addresses seen executed that the walk starts from besides 0x200.
  static constexpr std::size_t kMaxSeen = 4096;
  static constexpr int kLinesBefore = 8;
  static constexpr int kLines = 40;
  static constexpr std::chrono::milliseconds kHoldAfterMove{1500};

  DebuggerDisassembly(const DebugView& view, Disassembler disassemble, QWidget* parent);

  // The clock the holds are timed by: the steady clock, unless a test steps its own.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  void SetClock(Clock now) { now_ = std::move(now); }

  // Told of the address whose breakpoint the user toggles.
  void SetOnToggle(std::function<void(std::int32_t)> onToggle) { onToggle_ = std::move(onToggle); }
  // The program's labels: a labelled line's instruction begins with its label ("draw_score:").
  // The instruction column grows to hold the longest label twice, as a line and an operand.
  void SetLabels(const AddressLabels* labels);
  // With a walk, the lines are the walk's instructions from 0x200 and from every address the
  // machine was seen at (each stop and refresh adds PC), and the bytes between them are data
  // lines (DB, two bytes or one); without, a line every two bytes, keeping PC's parity.
  void SetCodeWalk(CodeWalk walk) {
    walk_ = std::move(walk);
    shown_.clear();
  }
  // With these, an instruction the walk found that is longer than two bytes is one line, all of
  // its bytes shown (without, its first two bytes are a line and the rest data).
  void SetWideInstructions(SizeOf sizeOf, WideDisassembler disassemble) {
    sizeOf_ = std::move(sizeOf);
    wide_ = std::move(disassemble);
    shown_.clear();
  }
  // The source line of an address ("12: v0 := 5"), shown in the last column; "" where none, and
  // no column's text at all without it.
  using SourceLine = std::function<QString(std::int32_t address)>;
  void SetSourceLines(SourceLine lineAt) {
    sourceLine_ = std::move(lineAt);
    shown_.clear();
  }
  // A new program: the addresses seen so far are no longer its own.
  void ForgetSeen() {
    seen_.clear();
    shown_.clear();
  }
  void Show();
  // Shows the lines around the address (a breakpoint just typed): while paused until PC moves,
  // while running for kHoldAfterMove.
  void Reveal(std::int32_t address);
  // The rows in sight: the first, and how many.
  int FirstRowInSight() const;
  int RowsInSight() const;
  // The address of the selected line, or -1.
  std::int32_t SelectedAddress() const;
  // The row that shows the address, or -1.
  int RowOf(std::int32_t address) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct Line {
    std::int32_t address;
    std::uint16_t bytes;  // or the one byte of a line of one
    bool breakpoint;
    bool off;      // a breakpoint there that is off
    bool next;     // the next instruction, or the one that faulted
    bool faulted;
    bool data = false;    // bytes the walk did not reach as an instruction
    bool single = false;  // one byte: the last of memory, or data before an instruction
    std::uint16_t more = 0;  // a wide instruction's bytes after the first two ...
    int size = 2;            // ... and its size (4: LD I, LONG)
    bool operator==(const Line&) const = default;
  };
  // The addresses the lines begin at, all of memory: from the walk, or every two bytes from
  // `parity`; `focus` is among them.
  std::vector<std::int32_t> LineStarts(std::span<const std::uint8_t> memory, std::int32_t focus,
                                       std::vector<bool>& instruction);

  // The size of the instruction the walk found at a: more than 2 only for a wide one.
  int WideSize(std::span<const std::uint8_t> memory, std::int32_t a, const std::vector<bool>& instruction) const;
  void ScrollToFocus(std::int32_t address);
  QString LabelPrefix(std::int32_t address) const;

  const DebugView& view_;
  Disassembler disassemble_;
  SizeOf sizeOf_;
  WideDisassembler wide_;
  std::function<void(std::int32_t)> onToggle_;
  const AddressLabels* labels_ = nullptr;
  CodeWalk walk_;
  SourceLine sourceLine_;
  std::set<std::int32_t> seen_;  // where the machine was seen, for the walk
  std::vector<Line> shown_;
  std::int32_t reveal_ = -1;  // Reveal's address, while it holds
  std::int32_t revealPc_ = -1;
  std::chrono::steady_clock::time_point revealedAt_;
  bool pointerInside_ = false;
  std::chrono::steady_clock::time_point pointerMoved_;
  Clock now_ = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace pw
