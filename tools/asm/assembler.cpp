#include "tools/asm/assembler.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "tools/asm/expression.h"
#include "tools/asm/forms.h"
#include "tools/asm/text.h"

namespace pw::asm_ {

AssemblyError::AssemblyError(std::vector<Diagnostic> errors, std::size_t count)
    : std::runtime_error([&] {
        std::string text;
        for (const Diagnostic& d : errors) {
          if (!text.empty()) text += '\n';
          text += "line ";
          text += std::to_string(d.line);
          if (d.column > 0) {
            text += ", column ";
            text += std::to_string(d.column);
          }
          text += ": ";
          text += d.message;
        }
        return text;
      }()),
      errors_(std::move(errors)),
      count_(std::max(count, errors_.size())) {}

namespace {

struct Statement {
  int line = 0;
  std::string mnemonic;  // upper case
  std::vector<Operand> operands;
  std::int64_t address = 0;
};

// A label has its address from the start; a constant (EQU) is worked out when first used.
struct Symbol {
  int line = 0;
  std::int64_t value = 0;  // a label's address, or a constant once resolved
  std::string expression;  // a constant's definition
  enum class State { Open, Resolving, Done, Failed } state = State::Open;
};

// Two passes: the first reads every line, gives each statement its address and each
// label its value; the second turns the statements into bytes, now that every name is known.
class Assembler {
 public:
  Program Run(std::string_view source) {
    int line = 0;
    for (std::size_t start = 0; start <= source.size();) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ParseLine(++line, source.substr(start, end - start));
      start = end + 1;
    }
    for (const Statement& s : statements_) Emit(s);
    if (!errors_.empty()) {
      KeepFirst();
      throw AssemblyError(std::move(errors_), errorCount_);
    }
    Program program;
    program.bytes.assign(image_.begin() + kOrigin, image_.begin() + end_);
    std::vector<Definition> constants;
    for (const auto& [name, sym] : symbols_) {
      if (sym.expression.empty()) {
        program.names.push_back({name, sym.value, true});
        continue;
      }
      // A constant no operand used is worked out now; one without a value is left out.
      std::vector<Diagnostic> ignored;
      if (const auto v = Lookup(name, sym.line, ignored, true)) constants.push_back({name, *v, false});
    }
    std::stable_sort(program.names.begin(), program.names.end(),
                     [](const Definition& x, const Definition& y) { return x.value < y.value; });
    program.names.insert(program.names.end(), constants.begin(), constants.end());
    return program;
  }

 private:
  void Error(int line, std::string message) { Keep({line, std::move(message)}); }
  // Every error is counted, but only the first kErrorsKept by line are kept: a source of a million
  // bad lines costs no more memory than one of a few.
  void Keep(Diagnostic d) {
    ++errorCount_;
    errors_.push_back(std::move(d));
    if (errors_.size() >= 2 * kErrorsKept) KeepFirst();
  }
  void KeepFirst() {
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const Diagnostic& x, const Diagnostic& y) { return x.line < y.line; });
    if (errors_.size() > kErrorsKept) errors_.resize(kErrorsKept);
  }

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
      Error(line, Cat("expected a mnemonic or a label, found ", Quote(text)));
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
      // LD I, LONG address is four bytes; any other form two (a form that does not fit is
      // reported in the second pass).
      const Form* form = FindForm(s.mnemonic, s.operands);
      size = form != nullptr ? FormSize(*form) : 2;
    } else {
      Error(line, Cat("unknown mnemonic ", Quote(first)));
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
      Error(line, Cat(Quote(name), " is not a name: a name starts with a letter, '_' or '.'"));
      return false;
    }
    if (IsReserved(name)) {
      Error(line, Cat(Quote(name), " is a register or operand name and cannot be defined"));
      return false;
    }
    if (const auto it = symbols_.find(std::string(name)); it != symbols_.end()) {
      Error(line, Cat(Quote(name), " is already defined on line ", std::to_string(it->second.line)));
      return false;
    }
    return true;
  }

  void DefineLabel(int line, std::string_view name) {
    if (!CheckName(line, name)) return;
    Symbol& sym = symbols_[std::string(name)];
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
    sym.line = line;
    sym.expression = std::string(expression);
  }

  void Org(const Statement& s) {
    if (s.operands.size() != 1 || s.operands[0].kind != OperandKind::Value) {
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
        if (op.kind != OperandKind::Value) {
          Error(s.line, Cat(s.mnemonic, " takes numbers, not ", Quote(op.text)));
        } else if (ValueIn(s, op, word ? -0x8000 : -0x80, word ? 0xFFFF : 0xFF, v)) {
          if (word) Place(s, at, std::uint8_t((v >> 8) & 0xFF));
          Place(s, at + (word ? 1 : 0), std::uint8_t(v & 0xFF));
        }
        at += word ? 2 : 1;
      }
      return;
    }
    const Form* form = FindForm(s.mnemonic, s.operands);
    if (!form) {
      std::string given;
      for (const Operand& op : s.operands) {
        if (!given.empty()) given += ", ";
        given += op.text;
      }
      Error(s.line, given.empty() ? Cat(s.mnemonic, " needs operands")
                                  : Cat(s.mnemonic, " does not take the operands ", Printable(given, 96)));
      return;
    }
    std::uint16_t word = form->base;
    std::int64_t long_ = -1;  // the two bytes after a LONG form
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
        case 'p':
          ok = ValueIn(s, op, 0, 3, v) && ok;
          word = std::uint16_t(word | (v << 8));
          break;
        case 'L': {
          Operand value = op;
          value.text = op.longValue;
          ok = ValueIn(s, value, 0, 0xFFFF, v) && ok;
          long_ = v;
          break;
        }
        default: break;
      }
    }
    if (!ok) return;
    Place(s, s.address, std::uint8_t(word >> 8));
    Place(s, s.address + 1, std::uint8_t(word & 0xFF));
    if (long_ >= 0) {
      Place(s, s.address + 2, std::uint8_t(long_ >> 8));
      Place(s, s.address + 3, std::uint8_t(long_ & 0xFF));
    }
  }

  bool ValueIn(const Statement& s, const Operand& op, std::int64_t low, std::int64_t high, std::int64_t& v) {
    std::vector<Diagnostic> problems;
    const auto value = Evaluate(op.text, s.line, problems, /*final=*/true);
    for (Diagnostic& d : problems) Keep(std::move(d));
    if (!value) return false;
    if (*value < low || *value > high) {
      Error(s.line, Cat(Quote(op.text), " is ", Hex(*value), ", outside ", Hex(low), " to ", Hex(high)));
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

  // `final` is false in the first pass, where a label further down is not known yet.
  std::optional<std::int64_t> Evaluate(std::string_view text, int line, std::vector<Diagnostic>& problems,
                                       bool final) {
    const NameLookup lookup = [this, final](std::string_view name, int at, std::vector<Diagnostic>& p) {
      return Lookup(name, at, p, final);
    };
    return asm_::Evaluate(text, line, lookup, problems);
  }

  std::optional<std::int64_t> Lookup(std::string_view name, int line, std::vector<Diagnostic>& problems,
                                     bool final) {
    const auto it = symbols_.find(std::string(name));
    if (it == symbols_.end()) {
      if (IsReserved(name)) {
        problems.push_back({line, Cat(Quote(name), " is not a value here")});
      } else {
        problems.push_back({line, Cat("unknown name ", Quote(name))});
      }
      return std::nullopt;
    }
    Symbol& sym = it->second;
    switch (sym.state) {
      case Symbol::State::Done: return sym.value;
      case Symbol::State::Failed: return std::nullopt;  // its own error is already reported
      case Symbol::State::Resolving:
        problems.push_back({sym.line, Cat(Quote(name), " is defined in terms of itself")});
        return std::nullopt;
      case Symbol::State::Open: break;
    }
    if (resolveDepth_ >= 64) {
      problems.push_back({sym.line, Cat(Quote(name), " is defined through too many other names")});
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
      for (Diagnostic& d : inner) Keep(std::move(d));
      problems.push_back({line, Cat(Quote(name), " has no value")});
    } else {
      sym.state = Symbol::State::Open;
      for (Diagnostic& d : inner) problems.push_back(std::move(d));
    }
    return std::nullopt;
  }

  std::vector<Statement> statements_;
  std::map<std::string, Symbol, std::less<>> symbols_;
  std::vector<Diagnostic> errors_;
  std::size_t errorCount_ = 0;
  int resolveDepth_ = 0;
  std::int64_t here_ = kOrigin;
  std::int64_t end_ = kOrigin;
  std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(kLastAddress + 1);
  std::vector<bool> used_ = std::vector<bool>(kLastAddress + 1);
};

}  // namespace

std::vector<std::uint8_t> Assemble(std::string_view source) { return AssembleProgram(source).bytes; }

Program AssembleProgram(std::string_view source) {
  Assembler a;
  return a.Run(source);
}

}  // namespace pw::asm_
