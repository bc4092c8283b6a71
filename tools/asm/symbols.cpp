#include "tools/asm/symbols.h"

#include <filesystem>

#include "tools/asm/forms.h"
#include "tools/asm/source_file.h"
#include "tools/asm/text.h"

namespace pw::asm_ {

std::string SymbolFileText(const std::vector<Definition>& names) {
  std::string out =
      "# pixelwren-asm symbols: \"label NAME ADDRESS\" or \"constant NAME VALUE\", values in hexadecimal\n";
  for (const Definition& d : names) out += Cat(d.label ? "label " : "constant ", d.name, " ", Hex(d.value), "\n");
  return out;
}

bool IsSymbolName(std::string_view name) {
  if (name.empty() || name.front() == '#' || name.size() > 200) return false;
  if (name.size() == 2 && (name[0] == 'v' || name[0] == 'V') && std::isxdigit(static_cast<unsigned char>(name[1]))) {
    return false;  // a register
  }
  for (const char c : name) {
    if (IsSpace(c) || c == '\n') return false;
  }
  return Printable(name, 400) == name;
}

bool IsAsmName(std::string_view name) {
  return !name.empty() && IsIdentStart(name.front()) && !IsReserved(name) &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.") ==
             std::string_view::npos;
}

std::string SymbolFileText(const Program& program) {
  std::vector<Definition> names;
  for (const Definition& d : program.names) {
    if (IsSymbolName(d.name)) names.push_back(d);
  }
  std::string out = SymbolFileText(names);
  for (const Breakpoint& b : program.breakpoints) out += Cat("breakpoint ", Hex(b.address), " ", Printable(b.name, 200), "\n");
  for (const Monitor& m : program.monitors) {
    std::string at = m.reg >= 0 ? Cat("v", std::string(1, HexDigit(unsigned(m.reg)))) : Hex(m.address);
    out += Cat("monitor ", at, " ", Hex(m.length), " ", Printable(m.base.empty() ? "?" : m.base, 200), "\n");
  }
  for (const SourceLine& l : program.lines) out += Cat("line ", std::to_string(l.line), " ", Hex(l.address), "\n");
  return out;
}

namespace {

std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t n = 0;
  while (n < rest.size() && !IsSpace(rest[n])) ++n;
  const std::string_view word = rest.substr(0, n);
  rest.remove_prefix(n);
  return word;
}

bool ParseHex(std::string_view text, bool mayBeNegative, std::int64_t& value) {
  const bool negative = mayBeNegative && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  std::int64_t v = 0;
  for (const char c : text.substr(2)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    v = v * 16 + digit;
  }
  value = negative ? -v : v;
  return true;
}

// "breakpoint ADDRESS NAME", "monitor ADDRESS-OR-vX LENGTH BASE", "line LINE ADDRESS".
template <typename Bad>
void ReadOctoSymbol(std::string_view kind, std::string_view rest, SymbolFile& file, const Bad& bad) {
  const std::string_view first = NextWord(rest);
  std::int64_t a = 0;
  if (kind == "line") {
    const std::string_view address = NextWord(rest);
    int line = 0;
    for (const char c : first) line = c >= '0' && c <= '9' && line < 100000000 ? line * 10 + (c - '0') : -1;
    if (first.empty() || line < 1) return bad(Cat(Quote(first), " is not a line number"));
    if (!ParseHex(address, false, a) || a > kLastAddress) return bad(Cat(Quote(address), " is not an address"));
    if (!Trim(rest).empty()) return bad(Cat("unexpected ", Quote(Trim(rest))));
    file.lines.push_back({a, line});
    return;
  }
  int reg = -1;
  if (kind == "monitor" && first.size() == 2 && first[0] == 'v' && std::isxdigit(static_cast<unsigned char>(first[1]))) {
    reg = std::isdigit(static_cast<unsigned char>(first[1])) ? first[1] - '0' : std::tolower(first[1]) - 'a' + 10;
  } else if (!ParseHex(first, false, a) || a > kLastAddress) {
    return bad(Cat(Quote(first), " is not an address"));
  }
  std::int64_t length = 0;
  if (kind == "monitor") {
    const std::string_view size = NextWord(rest);
    if (!ParseHex(size, false, length) || length > 0x10000) return bad(Cat(Quote(size), " is not a length"));
  }
  const std::string_view name = Trim(rest);
  if (name.empty() || Printable(name, 400) != name) return bad(Cat(Quote(name), " is not a name"));
  if (kind == "breakpoint") {
    file.breakpoints.push_back({a, std::string(name)});
  } else {
    file.monitors.push_back({a, int(length), reg, "", std::string(name)});
  }
}

}  // namespace

SymbolFile ReadSymbolFile(std::string_view text) {
  SymbolFile file;
  int line = 0;
  const auto bad = [&](std::string message) {
    if (file.errors.size() < kErrorsKept) file.errors.push_back({line, std::move(message)});
  };
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view rest = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const std::string_view kind = NextWord(rest);
    if (kind.empty() || kind.front() == '#') continue;
    if (kind == "breakpoint" || kind == "monitor" || kind == "line") {
      ReadOctoSymbol(kind, rest, file, bad);
      continue;
    }
    const std::string_view name = NextWord(rest);
    const std::string_view value = NextWord(rest);
    Definition d;
    d.label = kind == "label";
    d.name = std::string(name);
    if (!d.label && kind != "constant") {
      bad(Cat("expected 'label' or 'constant', found ", Quote(kind)));
    } else if (!IsSymbolName(name)) {
      bad(Cat(Quote(name), " is not a name"));
    } else if (!ParseHex(value, !d.label, d.value) || (d.label && d.value > kLastAddress + 1)) {
      bad(Cat(Quote(value), d.label ? Cat(" is not an address (0x0 to ", Hex(kLastAddress + 1), ")")
                                    : std::string(" is not a value in hexadecimal")));
    } else if (!Trim(rest).empty()) {
      bad(Cat("unexpected ", Quote(Trim(rest))));
    } else {
      file.names.push_back(std::move(d));
    }
  }
  return file;
}

std::string SymbolFileBeside(const std::string& romPath) {
  std::filesystem::path p(romPath);
  p.replace_extension(".sym");
  return p.string();
}

bool ReadLabels(const std::string& path, AddressLabels& labels, std::string& error) {
  labels.Clear();
  const ReadResult text = ReadWholeFile(path, kMaxSourceBytes, "that a symbol file may hold", Streams::Refused);
  if (!text.ok) {
    error = text.error;
    return false;
  }
  const SymbolFile file = ReadSymbolFile(text.bytes);
  for (const Definition& d : file.names) {
    if (d.label) labels.Add(std::int32_t(d.value), d.name);
  }
  if (file.errors.empty()) return true;
  error = Cat(Quote(path, 1000), " line ", std::to_string(file.errors.front().line), ": ", file.errors.front().message);
  return false;
}

}  // namespace pw::asm_
