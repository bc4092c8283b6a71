#include "tools/asm/assembler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

namespace pw::asm_ {

AssemblyError::AssemblyError(std::vector<Diagnostic> errors)
    : std::runtime_error([&] {
        std::string text;
        for (const Diagnostic& d : errors) {
          if (!text.empty()) text += '\n';
          text += "line ";
          text += std::to_string(d.line);
          text += ": ";
          text += d.message;
        }
        return text;
      }()),
      errors_(std::move(errors)) {}

namespace {

constexpr std::int64_t kNumberLimit = 0xFFFFFFFF;

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  ((out += parts), ...);
  return out;
}

std::string Hex(std::int64_t v) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  if (v < 0) {
    out = Hex(-(v + 1) + 1);
    out.insert(out.begin(), '-');
    return out;
  }
  do {
    out.insert(out.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  out.insert(0, "0x");
  return out;
}

// The operand shapes the instruction forms are made of.
enum class Kind { Register, I, IndirectI, DT, ST, K, F, B, Value };

struct Operand {
  Kind kind = Kind::Value;
  int reg = 0;
  std::string text;
};

Operand Classify(std::string_view text) {
  Operand op;
  op.text = std::string(text);
  const std::string u = Upper(text);
  if (u.size() == 2 && u[0] == 'V' && std::isxdigit(static_cast<unsigned char>(u[1]))) {
    op.kind = Kind::Register;
    op.reg = std::isdigit(static_cast<unsigned char>(u[1])) ? u[1] - '0' : u[1] - 'A' + 10;
  } else if (u == "I") {
    op.kind = Kind::I;
  } else if (u.size() >= 3 && u.front() == '[' && u.back() == ']' &&
             Trim(std::string_view(u).substr(1, u.size() - 2)) == "I") {
    op.kind = Kind::IndirectI;
  } else if (u == "DT") {
    op.kind = Kind::DT;
  } else if (u == "ST") {
    op.kind = Kind::ST;
  } else if (u == "K") {
    op.kind = Kind::K;
  } else if (u == "F") {
    op.kind = Kind::F;
  } else if (u == "B") {
    op.kind = Kind::B;
  }
  return op;
}

bool IsReserved(std::string_view name) { return Classify(name).kind != Kind::Value; }

// One instruction form. Each character of `operands` is one operand:
//   x, y  a register that goes into the second or third digit
//   0     the register V0 and nothing else
//   a     a 12-bit address, b a byte, n a 4-bit number
//   I [ D S K F B  the operands I, [I], DT, ST, K, F, B
struct Form {
  const char* mnemonic;
  const char* operands;
  std::uint16_t base;
};

constexpr Form kForms[] = {
    {"CLS", "", 0x00E0},    {"RET", "", 0x00EE},     {"SCR", "", 0x00FB},     {"SCL", "", 0x00FC},
    {"LOW", "", 0x00FE},    {"HIGH", "", 0x00FF},    {"SCD", "n", 0x00C0},    {"JP", "a", 0x1000},
    {"JP", "0a", 0xB000},   {"CALL", "a", 0x2000},   {"SE", "xb", 0x3000},    {"SE", "xy", 0x5000},
    {"SNE", "xb", 0x4000},  {"SNE", "xy", 0x9000},   {"LD", "xb", 0x6000},    {"LD", "xy", 0x8000},
    {"LD", "Ia", 0xA000},   {"LD", "xD", 0xF007},    {"LD", "xK", 0xF00A},    {"LD", "Dx", 0xF015},
    {"LD", "Sx", 0xF018},   {"LD", "Fx", 0xF029},    {"LD", "Bx", 0xF033},    {"LD", "[x", 0xF055},
    {"LD", "x[", 0xF065},   {"ADD", "xb", 0x7000},   {"ADD", "xy", 0x8004},   {"ADD", "Ix", 0xF01E},
    {"OR", "xy", 0x8001},   {"AND", "xy", 0x8002},   {"XOR", "xy", 0x8003},   {"SUB", "xy", 0x8005},
    {"SHR", "x", 0x8006},   {"SHR", "xy", 0x8006},   {"SUBN", "xy", 0x8007},  {"SHL", "x", 0x800E},
    {"SHL", "xy", 0x800E},  {"RND", "xb", 0xC000},   {"DRW", "xyn", 0xD000},  {"SKP", "x", 0xE09E},
    {"SKNP", "x", 0xE0A1},
};

bool Fits(char shape, const Operand& op) {
  switch (shape) {
    case 'x': case 'y': return op.kind == Kind::Register;
    case '0': return op.kind == Kind::Register && op.reg == 0;
    case 'a': case 'b': case 'n': return op.kind == Kind::Value;
    case 'I': return op.kind == Kind::I;
    case '[': return op.kind == Kind::IndirectI;
    case 'D': return op.kind == Kind::DT;
    case 'S': return op.kind == Kind::ST;
    case 'K': return op.kind == Kind::K;
    case 'F': return op.kind == Kind::F;
    case 'B': return op.kind == Kind::B;
  }
  return false;
}

bool IsMnemonic(const std::string& upper) {
  for (const Form& f : kForms) {
    if (upper == f.mnemonic) return true;
  }
  return false;
}

struct Statement {
  int line = 0;
  std::string mnemonic;  // upper case
  std::vector<Operand> operands;
  std::int64_t address = 0;
};

struct Symbol {
  enum class Type { Label, Constant } type = Type::Label;
  int line = 0;
  std::int64_t value = 0;  // a label's address, or a constant once resolved
  std::string expression;  // a constant's definition
  enum class State { Open, Resolving, Done, Failed } state = State::Open;
};

class Assembler {
 public:
  std::vector<std::uint8_t> Run(std::string_view source) {
    int line = 0;
    for (std::size_t start = 0; start <= source.size();) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ParseLine(++line, source.substr(start, end - start));
      start = end + 1;
    }
    for (const Statement& s : statements_) Emit(s);
    if (!errors_.empty()) {
      std::stable_sort(errors_.begin(), errors_.end(),
                       [](const Diagnostic& x, const Diagnostic& y) { return x.line < y.line; });
      throw AssemblyError(std::move(errors_));
    }
    return std::vector<std::uint8_t>(image_.begin() + kOrigin, image_.begin() + end_);
  }

 private:
  void Error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }

  // First pass: labels, constants and the address of every statement.
  void ParseLine(int line, std::string_view text) {
    if (const std::size_t semi = text.find(';'); semi != std::string_view::npos) text = text.substr(0, semi);
    text = Trim(text);
    if (text.empty()) return;

    std::size_t n = 0;
    while (n < text.size() && IsIdentChar(text[n])) ++n;
    if (n > 0 && n < text.size() && text[n] == ':') {
      DefineLabel(line, text.substr(0, n));
      text = Trim(text.substr(n + 1));
      if (text.empty()) return;
      n = 0;
      while (n < text.size() && IsIdentChar(text[n])) ++n;
    }

    if (n == 0) {
      Error(line, Cat("expected a mnemonic or a label, found '", text, "'"));
      return;
    }
    const std::string_view first = text.substr(0, n);
    std::string_view rest = Trim(text.substr(n));

    std::size_t m = 0;
    while (m < rest.size() && IsIdentChar(rest[m])) ++m;
    if (Upper(rest.substr(0, m)) == "EQU" && (m == rest.size() || IsSpace(rest[m]))) {
      DefineConstant(line, first, Trim(rest.substr(m)));
      return;
    }

    Statement s;
    s.line = line;
    s.mnemonic = Upper(first);
    s.address = here_;
    if (!rest.empty()) {
      while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view operand = Trim(rest.substr(0, comma));
        if (operand.empty()) {
          Error(line, "an operand is missing");
          return;
        }
        s.operands.push_back(Classify(operand));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
      }
    }

    std::int64_t size = 0;
    if (s.mnemonic == "ORG") {
      Org(s);
      return;
    } else if (s.mnemonic == "DB") {
      size = std::int64_t(s.operands.size());
    } else if (s.mnemonic == "DW") {
      size = 2 * std::int64_t(s.operands.size());
    } else if (IsMnemonic(s.mnemonic)) {
      size = 2;
    } else {
      Error(line, Cat("unknown mnemonic '", first, "'"));
      return;
    }
    if (size == 0) {
      Error(line, Cat(s.mnemonic, " needs at least one value"));
      return;
    }
    if (here_ + size - 1 > kLastAddress) {
      Error(line, Cat("does not fit: memory ends at ", Hex(kLastAddress)));
      return;
    }
    here_ += size;
    statements_.push_back(std::move(s));
  }

  bool CheckName(int line, std::string_view name) {
    if (!IsIdentStart(name.front())) {
      Error(line, Cat("'", name, "' is not a name: a name starts with a letter, '_' or '.'"));
      return false;
    }
    if (IsReserved(name)) {
      Error(line, Cat("'", name, "' is a register or operand name and cannot be defined"));
      return false;
    }
    if (const auto it = symbols_.find(std::string(name)); it != symbols_.end()) {
      Error(line, Cat("'", name, "' is already defined on line ", std::to_string(it->second.line)));
      return false;
    }
    return true;
  }

  void DefineLabel(int line, std::string_view name) {
    if (!CheckName(line, name)) return;
    Symbol& sym = symbols_[std::string(name)];
    sym.type = Symbol::Type::Label;
    sym.line = line;
    sym.value = here_;
    sym.state = Symbol::State::Done;
  }

  void DefineConstant(int line, std::string_view name, std::string_view expression) {
    if (!CheckName(line, name)) return;
    if (expression.empty()) {
      Error(line, "EQU needs a value");
      return;
    }
    Symbol& sym = symbols_[std::string(name)];
    sym.type = Symbol::Type::Constant;
    sym.line = line;
    sym.expression = std::string(expression);
  }

  void Org(const Statement& s) {
    if (s.operands.size() != 1 || s.operands[0].kind != Kind::Value) {
      Error(s.line, "ORG takes one address");
      return;
    }
    // Only names defined above can give the address: what follows depends on it.
    std::vector<Diagnostic> problems;
    const auto value = Evaluate(s.operands[0].text, s.line, problems, /*final=*/false);
    if (!value) {
      Error(s.line, Cat("ORG needs an address known at this point: ", problems.front().message));
      return;
    }
    if (*value < kOrigin || *value > kLastAddress) {
      Error(s.line, Cat("ORG ", Hex(*value), " is outside the program (", Hex(kOrigin), " to ",
                        Hex(kLastAddress), ")"));
      return;
    }
    here_ = *value;
  }

  // Second pass: every statement into bytes.
  void Emit(const Statement& s) {
    if (s.mnemonic == "DB" || s.mnemonic == "DW") {
      const bool word = s.mnemonic == "DW";
      std::int64_t at = s.address;
      for (const Operand& op : s.operands) {
        std::int64_t v = 0;
        if (op.kind != Kind::Value) {
          Error(s.line, Cat(s.mnemonic, " takes numbers, not '", op.text, "'"));
        } else if (ValueIn(s, op, word ? -0x8000 : -0x80, word ? 0xFFFF : 0xFF, v)) {
          if (word) Place(s, at, std::uint8_t((v >> 8) & 0xFF));
          Place(s, at + (word ? 1 : 0), std::uint8_t(v & 0xFF));
        }
        at += word ? 2 : 1;
      }
      return;
    }
    const Form* form = nullptr;
    for (const Form& f : kForms) {
      if (s.mnemonic != f.mnemonic || std::string_view(f.operands).size() != s.operands.size()) continue;
      bool fits = true;
      for (std::size_t i = 0; i < s.operands.size(); ++i) fits = fits && Fits(f.operands[i], s.operands[i]);
      if (fits) {
        form = &f;
        break;
      }
    }
    if (!form) {
      std::string given;
      for (const Operand& op : s.operands) {
        if (!given.empty()) given += ", ";
        given += op.text;
      }
      Error(s.line, given.empty() ? Cat(s.mnemonic, " needs operands")
                                  : Cat(s.mnemonic, " does not take the operands ", given));
      return;
    }
    std::uint16_t word = form->base;
    bool ok = true;
    for (std::size_t i = 0; i < s.operands.size(); ++i) {
      const Operand& op = s.operands[i];
      std::int64_t v = 0;
      switch (form->operands[i]) {
        case 'x': word = std::uint16_t(word | (op.reg << 8)); break;
        case 'y': word = std::uint16_t(word | (op.reg << 4)); break;
        case 'a':
          ok = ValueIn(s, op, 0, 0xFFF, v) && ok;
          word = std::uint16_t(word | v);
          break;
        case 'b':
          ok = ValueIn(s, op, -0x80, 0xFF, v) && ok;
          word = std::uint16_t(word | (v & 0xFF));
          break;
        case 'n':
          ok = ValueIn(s, op, 0, 0xF, v) && ok;
          word = std::uint16_t(word | v);
          break;
        default: break;
      }
    }
    if (!ok) return;
    Place(s, s.address, std::uint8_t(word >> 8));
    Place(s, s.address + 1, std::uint8_t(word & 0xFF));
  }

  bool ValueIn(const Statement& s, const Operand& op, std::int64_t low, std::int64_t high, std::int64_t& v) {
    std::vector<Diagnostic> problems;
    const auto value = Evaluate(op.text, s.line, problems, /*final=*/true);
    for (Diagnostic& d : problems) errors_.push_back(std::move(d));
    if (!value) return false;
    if (*value < low || *value > high) {
      Error(s.line, Cat("'", op.text, "' is ", Hex(*value), ", outside ", Hex(low), " to ", Hex(high)));
      return false;
    }
    v = *value;
    return true;
  }

  void Place(const Statement& s, std::int64_t address, std::uint8_t byte) {
    const std::size_t a = std::size_t(address);
    if (used_[a]) {
      Error(s.line, Cat("overlaps the byte already placed at ", Hex(address)));
      return;
    }
    used_[a] = true;
    image_[a] = byte;
    if (address + 1 > end_) end_ = address + 1;
  }

  // Expressions: sums and differences of numbers, names and bracketed expressions,
  // with unary minus. `final` is false in the first pass, where a later label is unknown.
  std::optional<std::int64_t> Evaluate(std::string_view text, int line, std::vector<Diagnostic>& problems,
                                       bool final) {
    Parser p{*this, text, 0, line, problems, final, 0};
    auto v = p.Sum();
    if (!v) return std::nullopt;
    p.SkipSpace();
    if (p.pos != text.size()) {
      problems.push_back({line, Cat("unexpected '", text.substr(p.pos), "' in '", text, "'")});
      return std::nullopt;
    }
    return v;
  }

  struct Parser {
    Assembler& a;
    std::string_view text;
    std::size_t pos;
    int line;
    std::vector<Diagnostic>& problems;
    bool final;
    int depth;

    void SkipSpace() {
      while (pos < text.size() && IsSpace(text[pos])) ++pos;
    }
    std::optional<std::int64_t> Fail(std::string message) {
      problems.push_back({line, std::move(message)});
      return std::nullopt;
    }
    std::optional<std::int64_t> Checked(std::int64_t v) {
      if (v > kNumberLimit || v < -kNumberLimit) return Fail(Cat("the value of '", text, "' is too large"));
      return v;
    }

    std::optional<std::int64_t> Sum() {
      auto v = Unary();
      if (!v) return std::nullopt;
      while (true) {
        SkipSpace();
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return v;
        const char op = text[pos++];
        const auto rhs = Unary();
        if (!rhs) return std::nullopt;
        v = Checked(op == '+' ? *v + *rhs : *v - *rhs);
        if (!v) return std::nullopt;
      }
    }

    std::optional<std::int64_t> Unary() {
      bool negative = false;
      SkipSpace();
      while (pos < text.size() && text[pos] == '-') {
        negative = !negative;
        ++pos;
        SkipSpace();
      }
      const auto v = Primary();
      if (!v) return std::nullopt;
      return negative ? -*v : *v;
    }

    std::optional<std::int64_t> Primary() {
      SkipSpace();
      if (pos >= text.size()) return Fail(Cat("a value is missing in '", text, "'"));
      const char c = text[pos];
      if (c == '(') {
        if (++depth > 64) return Fail(Cat("too many brackets in '", text, "'"));
        ++pos;
        const auto v = Sum();
        if (!v) return std::nullopt;
        SkipSpace();
        if (pos >= text.size() || text[pos] != ')') return Fail(Cat("a ')' is missing in '", text, "'"));
        ++pos;
        --depth;
        return v;
      }
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '#') return Number();
      if (IsIdentStart(c)) {
        const std::size_t start = pos;
        while (pos < text.size() && IsIdentChar(text[pos])) ++pos;
        return a.Lookup(text.substr(start, pos - start), line, problems, final);
      }
      return Fail(Cat("unexpected '", text.substr(pos), "' in '", text, "'"));
    }

    std::optional<std::int64_t> Number() {
      const std::size_t start = pos;
      int base = 10;
      if (text[pos] == '#') {
        base = 16;
        ++pos;
      } else if (text[pos] == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
      } else if (text[pos] == '0' && pos + 1 < text.size() && (text[pos + 1] == 'b' || text[pos + 1] == 'B')) {
        base = 2;
        pos += 2;
      }
      const std::size_t digits = pos;
      while (pos < text.size() && std::isalnum(static_cast<unsigned char>(text[pos]))) ++pos;
      const std::string_view literal = text.substr(start, pos - start);
      if (pos == digits) return Fail(Cat("'", literal, "' has no digits"));
      std::int64_t v = 0;
      for (std::size_t i = digits; i < pos; ++i) {
        const char d = char(std::toupper(static_cast<unsigned char>(text[i])));
        const int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : 99;
        if (digit >= base) return Fail(Cat("'", literal, "' is not a number"));
        v = v * base + digit;
        if (v > kNumberLimit) return Fail(Cat("'", literal, "' is too large"));
      }
      return v;
    }
  };

  std::optional<std::int64_t> Lookup(std::string_view name, int line, std::vector<Diagnostic>& problems,
                                     bool final) {
    const auto it = symbols_.find(std::string(name));
    if (it == symbols_.end()) {
      if (IsReserved(name)) {
        problems.push_back({line, Cat("'", name, "' is not a value here")});
      } else {
        problems.push_back({line, Cat("unknown name '", name, "'")});
      }
      return std::nullopt;
    }
    Symbol& sym = it->second;
    switch (sym.state) {
      case Symbol::State::Done: return sym.value;
      case Symbol::State::Failed: return std::nullopt;  // its own error is already reported
      case Symbol::State::Resolving:
        problems.push_back({sym.line, Cat("'", name, "' is defined in terms of itself")});
        return std::nullopt;
      case Symbol::State::Open: break;
    }
    if (resolveDepth_ >= 64) {
      problems.push_back({sym.line, Cat("'", name, "' is defined through too many other names")});
      return std::nullopt;
    }
    sym.state = Symbol::State::Resolving;
    std::vector<Diagnostic> inner;
    ++resolveDepth_;
    const auto v = Evaluate(sym.expression, sym.line, inner, final);
    --resolveDepth_;
    if (v) {
      sym.value = *v;
      sym.state = Symbol::State::Done;
      return v;
    }
    if (final) {
      sym.state = Symbol::State::Failed;
      for (Diagnostic& d : inner) errors_.push_back(std::move(d));
      problems.push_back({line, Cat("'", name, "' has no value")});
    } else {
      sym.state = Symbol::State::Open;
      for (Diagnostic& d : inner) problems.push_back(std::move(d));
    }
    return std::nullopt;
  }

  std::vector<Statement> statements_;
  std::map<std::string, Symbol, std::less<>> symbols_;
  std::vector<Diagnostic> errors_;
  int resolveDepth_ = 0;
  std::int64_t here_ = kOrigin;
  std::int64_t end_ = kOrigin;
  std::array<std::uint8_t, kLastAddress + 1> image_{};
  std::array<bool, kLastAddress + 1> used_{};
};

}  // namespace

std::vector<std::uint8_t> Assemble(std::string_view source) {
  Assembler a;
  return a.Run(source);
}

}  // namespace pw::asm_
