#include "tools/asm/octo/calc.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/asm/octo/failure.h"
#include "tools/asm/text.h"

namespace pw::asm_::octo {
namespace {

constexpr int kMaxDepth = 200;

// The bitwise operators' view of a value: a 32-bit signed integer, wrapping as the web's
// scripting language does (its numbers are what the language's arithmetic was defined over).
std::int32_t Int32(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::fmod(std::trunc(v), 4294967296.0);
  const auto u = std::uint32_t(std::int64_t(t < 0 ? t + 4294967296.0 : t));
  return std::int32_t(u);
}

bool IsUnary(std::string_view t) {
  for (const char* op : {"-", "~", "!", "sin", "cos", "tan", "exp", "log", "abs", "sqrt", "sign", "ceil", "floor", "@",
                         "strlen"}) {
    if (t == op) return true;
  }
  return false;
}

bool IsBinary(std::string_view t) {
  for (const char* op : {"-", "+", "*", "/", "%", "&", "|", "^", "<<", ">>", "pow", "min", "max", "<", "<=", "==",
                         "!=", ">=", ">"}) {
    if (t == op) return true;
  }
  return false;
}

class Evaluator {
 public:
  Evaluator(std::span<const Token> tokens, const Token& open, CalcNames& names)
      : tokens_(tokens), open_(open), names_(names) {}

  double Whole() {
    if (tokens_.empty()) Fail(open_, "this expression is empty");
    const double v = Expression();
    if (pos_ < tokens_.size()) Fail(tokens_[pos_], Cat("expected an operator, found ", Quote(tokens_[pos_].text)));
    return v;
  }

 private:
  const Token& Next() {
    if (pos_ >= tokens_.size()) Fail(tokens_.empty() ? open_ : tokens_.back(), "this expression ends too soon");
    return tokens_[pos_++];
  }

  double Expression() {
    if (++depth_ > kMaxDepth) Fail(tokens_[pos_ > 0 ? pos_ - 1 : 0], "this expression is nested too deeply");
    const double v = ExpressionBody();
    --depth_;
    return v;
  }

  double ExpressionBody() {
    const Token& first = Next();
    if (!first.string && first.text != "strlen" && IsUnary(first.text)) return Unary(first, Expression());
    const double left = Term(first);
    if (pos_ >= tokens_.size() || tokens_[pos_].text == ")") return left;
    const Token& op = Next();
    if (op.string || !IsBinary(op.text)) Fail(op, Cat("expected an operator, found ", Quote(op.text)));
    return Binary(op, left, Expression());
  }

  double Term(const Token& t) {
    if (!t.string && t.text == "(") {
      const double v = Expression();
      const Token& close = Next();
      if (close.text != ")" || close.string) Fail(close, "expected ')'");
      return v;
    }
    if (!t.string && t.text == "strlen") return double(Next().text.size());
    if (t.string) Fail(t, "a string is not a value here (strlen gives its length)");
    if (const auto n = ParseNumber(t.text)) return double(*n);
    if (t.text == "HERE") return names_.Here();
    if (t.text == "PI") return std::numbers::pi;
    if (t.text == "E") return std::numbers::e;
    if (t.text.find_first_not_of("0123456789.") == std::string::npos && t.text.find_first_of("0123456789") != std::string::npos) {
      char* end = nullptr;
      const double v = std::strtod(t.text.c_str(), &end);
      if (end && *end == '\0') return v;
    }
    if (const auto v = names_.Value(t)) return *v;
    if (IsBinary(t.text) || IsUnary(t.text) || t.text == ")") Fail(t, Cat("expected a value, found ", Quote(t.text)));
    Fail(t, Cat("the name ", Quote(t.text), " is not defined here (an expression sees only what is defined above it)"));
  }

  double Unary(const Token& op, double v) {
    const std::string& o = op.text;
    if (o == "-") return -v;
    if (o == "~") return double(~Int32(v));
    if (o == "!") return v == 0 ? 1 : 0;
    if (o == "sin") return std::sin(v);
    if (o == "cos") return std::cos(v);
    if (o == "tan") return std::tan(v);
    if (o == "exp") return std::exp(v);
    if (o == "log") return std::log(v);
    if (o == "abs") return std::fabs(v);
    if (o == "sqrt") return std::sqrt(v);
    if (o == "sign") return v > 0 ? 1 : v < 0 ? -1 : 0;
    if (o == "ceil") return std::ceil(v);
    if (o == "floor") return std::floor(v);
    // "@": the byte at that address of what is assembled so far.
    return double(names_.ByteAt(std::int64_t(Int32(v)) & 0xFFFF));
  }

  static double Binary(const Token& op, double a, double b) {
    const std::string& o = op.text;
    if (o == "-") return a - b;
    if (o == "+") return a + b;
    if (o == "*") return a * b;
    if (o == "/") return a / b;
    if (o == "%") return std::fmod(a, b);
    if (o == "&") return double(Int32(a) & Int32(b));
    if (o == "|") return double(Int32(a) | Int32(b));
    if (o == "^") return double(Int32(a) ^ Int32(b));
    if (o == "<<") return double(std::int32_t(std::uint32_t(Int32(a)) << (std::uint32_t(Int32(b)) & 31)));
    if (o == ">>") return double(Int32(a) >> (std::uint32_t(Int32(b)) & 31));
    if (o == "pow") return std::pow(a, b);
    if (o == "min") return std::fmin(a, b);
    if (o == "max") return std::fmax(a, b);
    if (o == "<") return a < b;
    if (o == "<=") return a <= b;
    if (o == "==") return a == b;
    if (o == "!=") return a != b;
    if (o == ">=") return a >= b;
    return a > b;
  }

  std::span<const Token> tokens_;
  const Token& open_;
  CalcNames& names_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

double Calc(std::span<const Token> tokens, const Token& open, CalcNames& names) {
  return Evaluator(tokens, open, names).Whole();
}

std::optional<std::int64_t> ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) return std::nullopt;
    v = v * base + digit;
    if (v > 0xFFFFFFFFll) return std::nullopt;
  }
  return negative ? -v : v;
}

std::int64_t Whole(double value, const Token& at) {
  if (!std::isfinite(value) || std::fabs(value) > 4294967295.0) {
    Fail(at, Cat("this value is not a whole number the machine can hold (", std::to_string(value), ")"));
  }
  return std::int64_t(std::trunc(value));
}

}  // namespace pw::asm_::octo
