#include "tools/asm/diagnostic_text.h"

#include "tools/asm/octo/tokens.h"
#include "tools/asm/text.h"

namespace pw::asm_ {

std::string DiagnosticText(std::string_view path, std::string_view source, const Diagnostic& d, std::string_view kind) {
  std::string out = Printable(path, 1000);
  out += Cat(":", std::to_string(d.line));
  if (d.column > 0) out += Cat(":", std::to_string(d.column));
  out += ": ";
  if (!kind.empty()) out += Cat(std::string(kind), ": ");
  out += d.message;
  out += '\n';
  if (d.column <= 0) return out;
  source = octo::WithoutByteOrderMark(source);
  std::size_t start = 0;
  for (int line = 1; line < d.line && start != std::string_view::npos; ++line) {
    start = source.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > source.size()) return out;
  std::string_view text = source.substr(start, source.find('\n', start) - start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() > 400 || std::size_t(d.column) > text.size() + 1) return out;
  // Tabs stay tabs and a character of several bytes takes one place, so that the caret stands
  // under the column.
  std::string shown, caret;
  std::size_t piece = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\t') {
      shown += Printable(text.substr(piece, i - piece), 400);
      if (i < text.size()) shown += '\t';
      piece = i + 1;
    }
    if (i + 1 < std::size_t(d.column) && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      caret += text[i] == '\t' ? '\t' : ' ';
    }
  }
  out += Cat("  ", shown, "\n  ", caret, "^\n");
  return out;
}

}  // namespace pw::asm_
