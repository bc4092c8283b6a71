#include "host/qt/debugger_disassembly.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace pw {

namespace {

constexpr int kMargin = 0, kAddress = 1, kBytes = 2, kText = 3, kHandler = 4, kSource = 5, kColumns = 6;
// The widest instruction without labels: XO-CHIP's four-byte load of I.
const QString kWidestInstruction = "LD I, LONG 0xFFFF";

QString Hex(unsigned value, int digits) { return QString::number(value, 16).toUpper().rightJustified(digits, '0'); }

}  // namespace

DebuggerDisassembly::DebuggerDisassembly(const DebugView& view, Disassembler disassemble, QWidget* parent)
    : QTableWidget(0, kColumns, parent), view_(view), disassemble_(std::move(disassemble)) {
  setObjectName("disassembly");
  setHorizontalHeaderLabels({"", "Address", "Bytes", "Instruction", "Handler", "Source"});
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionResizeMode(kMargin, QHeaderView::Fixed);
  setColumnWidth(kMargin, fontMetrics().horizontalAdvance("MM") + 8);
  setColumnWidth(kAddress, fontMetrics().horizontalAdvance("Address") + 12);
  // Room for XO-CHIP's four-byte LD I, LONG.
  setColumnWidth(kBytes, fontMetrics().horizontalAdvance("00 00 00 00") + 16);
  setColumnWidth(kText, fontMetrics().horizontalAdvance(kWidestInstruction) + 24);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the scroll bar's value is the first row in sight
  QFont mono("Liberation Mono");
  mono.setStyleHint(QFont::TypeWriter);
  setFont(mono);
  viewport()->setMouseTracking(true);  // the pointer's moves, buttons or not: see Show
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kMargin && row >= 0 && row < int(shown_.size()) && onToggle_) onToggle_(shown_[std::size_t(row)].address);
  });
}

void DebuggerDisassembly::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
    const std::int32_t address = SelectedAddress();
    if (address >= 0 && onToggle_) onToggle_(address);
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void DebuggerDisassembly::enterEvent(QEnterEvent* event) {
  pointerInside_ = true;
  pointerMoved_ = now_();
  QTableWidget::enterEvent(event);
}

void DebuggerDisassembly::mouseMoveEvent(QMouseEvent* event) {
  pointerMoved_ = now_();
  QTableWidget::mouseMoveEvent(event);
}

void DebuggerDisassembly::leaveEvent(QEvent* event) {
  pointerInside_ = false;
  QTableWidget::leaveEvent(event);
}

std::int32_t DebuggerDisassembly::SelectedAddress() const {
  const int row = currentRow();
  return row >= 0 && row < int(shown_.size()) ? shown_[std::size_t(row)].address : -1;
}

void DebuggerDisassembly::Reveal(std::int32_t address) {
  reveal_ = address;
  revealPc_ = view_.ProgramCounter();
  revealedAt_ = now_();
  Show();
  ScrollToFocus(address);
}

int DebuggerDisassembly::FirstRowInSight() const { return verticalScrollBar()->value(); }

int DebuggerDisassembly::RowsInSight() const {
  const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
  return std::max(1, viewport()->height() / rowHeight);
}

int DebuggerDisassembly::RowOf(std::int32_t address) const {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].address == address) return int(i);
  }
  return -1;
}

int DebuggerDisassembly::WideSize(std::span<const std::uint8_t> memory, std::int32_t a, const std::vector<bool>& instruction) const {
  if (!sizeOf_ || !wide_ || a < 0 || std::size_t(a) + 1 >= memory.size() || !instruction[std::size_t(a)]) return 2;
  const int n = sizeOf_(memory[std::size_t(a)], memory[std::size_t(a) + 1]);
  return n > 2 && std::size_t(a) + std::size_t(n) <= memory.size() ? n : 2;
}

std::vector<std::int32_t> DebuggerDisassembly::LineStarts(std::span<const std::uint8_t> memory, std::int32_t focus,
                                                         std::vector<bool>& instruction) {
  const auto size = std::int32_t(memory.size());
  std::vector<std::int32_t> starts;
  if (!walk_) {
    for (std::int32_t a = focus >= 0 && focus < size ? focus % 2 : 0; a < size; a += 2) starts.push_back(a);
    instruction.assign(memory.size(), true);
    return starts;
  }
  // The focus first, so that its line is an instruction of its own even inside another's bytes.
  std::vector<std::int32_t> entries = {0x200};
  entries.insert(entries.end(), seen_.begin(), seen_.end());
  if (focus >= 0 && focus < size) entries.push_back(focus);
  instruction = walk_(memory, entries);
  instruction.resize(memory.size(), false);
  for (std::int32_t a = 0; a < size;) {
    starts.push_back(a);
    const int wide = WideSize(memory, a, instruction);
    if (wide > 2) {  // the instruction's further bytes are no line of their own
      a += wide;
      continue;
    }
    // Data: two bytes a line, one when the second begins an instruction, the focus or a label.
    const bool pair = instruction[std::size_t(a)] || (a + 1 < size && !instruction[std::size_t(a) + 1] && a + 1 != focus &&
                                                      (!labels_ || labels_->LabelAt(a + 1).empty()));
    a += pair ? 2 : 1;
  }
  return starts;
}

void DebuggerDisassembly::Show() {
  const std::span<const std::uint8_t> memory = view_.MemoryBytes();
  const auto size = std::int32_t(memory.size());
  // After a fault nothing runs next: the line marked is the instruction that faulted.
  const std::int32_t fault = view_.FaultAddress();
  const std::int32_t pc = fault >= 0 ? fault : view_.ProgramCounter();
  // The lines keep PC's parity, so that the instruction at PC is one of them, wherever it is;
  // but they hold still under a moving pointer, unless the machine has stopped.
  const auto now = now_();
  const bool hold = pointerInside_ && now - pointerMoved_ < kHoldAfterMove && !view_.Stopped() && !shown_.empty();
  // A revealed line stays in focus while PC stands still, or for a moment while it runs.
  if (reveal_ >= 0 && view_.ProgramCounter() != revealPc_ && now - revealedAt_ >= kHoldAfterMove) reveal_ = -1;
  const std::int32_t focus = reveal_ >= 0 ? reveal_ : pc;
  if (walk_ && pc >= 0 && pc < size && seen_.size() < kMaxSeen) seen_.insert(pc);
  std::vector<bool> instruction;
  const std::vector<std::int32_t> starts = LineStarts(memory, focus, instruction);
  // kLinesBefore lines above the focus; the lines in sight while they hold still.
  const std::int32_t anchor = hold ? shown_.front().address : focus >= 0 && focus < size ? focus : 0x200;
  auto at = std::upper_bound(starts.begin(), starts.end(), anchor);
  std::size_t index = at == starts.begin() ? 0 : std::size_t(at - starts.begin()) - 1;
  if (!hold && focus >= 0 && focus < size) index = index > std::size_t(kLinesBefore) ? index - std::size_t(kLinesBefore) : 0;
  std::vector<std::int32_t> off;  // the breakpoints that are off
  for (const StopEntry& entry : view_.StopList()) {
    if (!entry.watch && !entry.on) off.push_back(entry.id);
  }
  const auto isOff = [&](std::int32_t a) { return std::find(off.begin(), off.end(), a) != off.end(); };
  std::vector<Line> lines;
  for (std::size_t i = index; i < starts.size() && int(lines.size()) < kLines; ++i) {
    const std::int32_t a = starts[i];
    const std::int32_t next = i + 1 < starts.size() ? starts[i + 1] : size;
    const bool single = next - a < 2;
    const std::uint16_t bytes = single ? memory[std::size_t(a)]
                                       : std::uint16_t((memory[std::size_t(a)] << 8) | memory[std::size_t(a) + 1]);
    const int wide = single ? 2 : WideSize(memory, a, instruction);
    const auto more = std::uint16_t(wide == 4 ? memory[std::size_t(a) + 2] << 8 | memory[std::size_t(a) + 3] : 0);
    lines.push_back({a, bytes, view_.HasBreakpoint(a), isOff(a), a == pc, fault >= 0, walk_ && !instruction[std::size_t(a)], single,
                     more, wide});
  }
  if (lines == shown_) return;
  const std::int32_t selected = SelectedAddress();
  shown_ = std::move(lines);
  setRowCount(int(shown_.size()));
  const QColor breakColour(200, 0, 0), nextBackground(255, 244, 170);
  for (int row = 0; row < int(shown_.size()); ++row) {
    const Line& l = shown_[std::size_t(row)];
    const bool single = l.single;
    const auto high = std::uint8_t(single ? l.bytes & 0xFF : l.bytes >> 8), low = std::uint8_t(l.bytes & 0xFF);
    const std::uint8_t wideBytes[] = {high, low, std::uint8_t(l.more >> 8), std::uint8_t(l.more & 0xFF)};
    const QString text = single      ? "DB 0x" + Hex(high, 2)
                         : l.data    ? "DB 0x" + Hex(high, 2) + ", 0x" + Hex(low, 2)
                         : l.size == 4 ? QString::fromStdString(wide_(std::span<const std::uint8_t>(wideBytes)))
                                     : QString::fromStdString(disassemble_(high, low));
    QString shownBytes = single ? Hex(high, 2) : Hex(high, 2) + " " + Hex(low, 2);
    if (l.size == 4) shownBytes += " " + Hex(wideBytes[2], 2) + " " + Hex(wideBytes[3], 2);
    const QString texts[] = {
        QString(l.breakpoint ? "\u25CF" : l.off ? "\u25CB" : "") + (l.next ? (l.faulted ? "\u2716" : "\u25B6") : ""),
        Hex(unsigned(l.address), 4),
        shownBytes,
        LabelPrefix(l.address) + text,
        single || l.data ? QString() : QString::fromStdString(view_.HandlerName(std::uint16_t((high << 8) | low))),
        sourceLine_ ? sourceLine_(l.address) : QString(),
    };
    for (int column = 0; column < kColumns; ++column) {
      QTableWidgetItem* item = this->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        setItem(row, column, item);
      }
      item->setText(texts[column]);
      const bool red = column == kMargin && (l.breakpoint || l.off || (l.next && l.faulted));
      item->setForeground(red ? QBrush(breakColour) : palette().brush(QPalette::Text));
      item->setBackground(l.next ? QBrush(nextBackground) : QBrush());
      QFont f = font();
      f.setBold(l.next);
      item->setFont(f);
      if (column == kMargin) {
        item->setToolTip(l.next && l.faulted ? "The instruction that stopped the program"
                                             : "Click to set or clear a breakpoint (F9)");
      }
    }
  }
  const int keep = RowOf(selected);
  if (keep >= 0) selectRow(keep);
  if (!hold) ScrollToFocus(focus);
}

void DebuggerDisassembly::SetLabels(const AddressLabels* labels) {
  labels_ = labels;
  shown_.clear();  // drawn again at the next Show
  QString longest;
  if (labels_) {
    for (const auto& [address, name] : labels_->byAddress()) {
      if (int(name.size()) > longest.size()) longest = QString::fromStdString(name);
    }
  }
  const QString widest = longest.isEmpty() ? kWidestInstruction : longest + ":  CALL " + longest;
  setColumnWidth(kText, std::min(fontMetrics().horizontalAdvance(widest), fontMetrics().horizontalAdvance(QString(48, 'M'))) + 24);
}

QString DebuggerDisassembly::LabelPrefix(std::int32_t address) const {
  if (!labels_) return QString();
  const std::string& name = labels_->LabelAt(address);
  return name.empty() ? QString() : QString::fromStdString(name) + ":  ";
}

void DebuggerDisassembly::ScrollToFocus(std::int32_t address) {
  // In sight, with lines above it, unless it is already well inside.
  const int row = RowOf(address);
  if (row < 0) return;
  const int top = FirstRowInSight(), rows = RowsInSight();
  const int context = std::min(kLinesBefore, rows / 3);
  if (row < top + context || row >= top + rows - context) verticalScrollBar()->setValue(std::max(0, row - context));
}

}  // namespace pw
