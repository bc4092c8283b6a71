// The debugger's disassembly around ProgramCounter: the margin (a breakpoint's mark, the next
// instruction's arrow, or a cross at the instruction that faulted), the address, the two bytes, the instruction in the assembler's syntax
// and the handler the machine runs for it. A click in the margin or F9 toggles a breakpoint.
// While the machine runs the lines follow PC, except while the pointer moves over them (and
// for a moment after it rests): a click then lands on the line the user aimed at. The line in
// focus (PC's, or one asked for with Reveal) is scrolled into sight with lines above it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QTableWidget>

#include "host/debug_view.h"

namespace pw {

class DebuggerDisassembly final : public QTableWidget {
 public:
  // The two bytes as the assembler writes them.
  using Disassembler = std::function<std::string(std::uint8_t high, std::uint8_t low)>;
  static constexpr int kLinesBefore = 8;
  static constexpr int kLines = 40;
  static constexpr std::chrono::milliseconds kHoldAfterMove{1500};

  DebuggerDisassembly(const DebugView& view, Disassembler disassemble, QWidget* parent);

  // Told of the address whose breakpoint the user toggles.
  void SetOnToggle(std::function<void(std::int32_t)> onToggle) { onToggle_ = std::move(onToggle); }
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
    std::uint16_t bytes;  // or 0x100 + the byte when only one is left
    bool breakpoint;
    bool next;     // the next instruction, or the one that faulted
    bool faulted;
    bool operator==(const Line&) const = default;
  };

  void ScrollToFocus(std::int32_t address);

  const DebugView& view_;
  Disassembler disassemble_;
  std::function<void(std::int32_t)> onToggle_;
  std::vector<Line> shown_;
  std::int32_t reveal_ = -1;  // Reveal's address, while it holds
  std::int32_t revealPc_ = -1;
  std::chrono::steady_clock::time_point revealedAt_;
  bool pointerInside_ = false;
  std::chrono::steady_clock::time_point pointerMoved_;
};

}  // namespace pw
