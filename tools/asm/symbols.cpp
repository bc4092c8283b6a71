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
    const std::string_view name = NextWord(rest);
    const std::string_view value = NextWord(rest);
    Definition d;
    d.label = kind == "label";
    d.name = std::string(name);
    if (!d.label && kind != "constant") {
      bad(Cat("expected 'label' or 'constant', found ", Quote(kind)));
    } else if (name.empty() || !IsIdentStart(name.front()) || IsReserved(name) ||
               name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.") !=
                   std::string_view::npos) {
      bad(Cat(Quote(name), " is not a name"));
    } else if (!ParseHex(value, !d.label, d.value) || (d.label && d.value > kLastAddress + 1)) {
      bad(Cat(Quote(value), d.label ? " is not an address (0x0 to 0x2001)" : " is not a value in hexadecimal"));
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
