/*
 * Computes an operand's value by recursive descent, working it out while reading instead of
 * building a tree. Evaluate makes a Parser for one text and runs Whole, which calls Sum; Sum takes
 * its terms from Unary, Unary from Primary, and Primary returns to Sum inside brackets. They share
 * pos_, which only moves forward. An empty result means the reason is already recorded, so callers
 * pass it up without adding another.
 */
#include "tools/asm/expression.h"

#include <string>

#include "tools/asm/text.h"

namespace pw::asm_ {
namespace {

constexpr std::int64_t kValueLimit = 0xFFFFFFFF;
constexpr int kMaxBrackets = 64;

class Parser {
 public:
  Parser(std::string_view text, int line, const NameLookup& lookup, std::vector<Diagnostic>& problems)
      : text_(text), line_(line), lookup_(lookup), problems_(problems) {}

  std::optional<std::int64_t> Whole() {
    const auto v = Sum();
    if (!v) return std::nullopt;
    SkipSpace();
    // Sum stops without complaint at a character it can't use, so leftover text is caught here: "1
    // 2" yields 1 first and then fails on "2".
    if (pos_ != text_.size()) return Unexpected();
    return v;
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  std::optional<std::int64_t> Fail(std::string message) {
    problems_.push_back({line_, std::move(message)});
    return std::nullopt;
  }
  std::optional<std::int64_t> Unexpected() {
    return Fail(Cat("unexpected ", Quote(text_.substr(pos_)), " in ", Quote(text_)));
  }

  std::optional<std::int64_t> Sum() {
    auto v = Unary();
    while (v) {
      SkipSpace();
      if (pos_ >= text_.size() || (text_[pos_] != '+' && text_[pos_] != '-')) return v;
      const char op = text_[pos_++];
      const auto rhs = Unary();
      if (!rhs) return std::nullopt;
      const std::int64_t r = op == '+' ? *v + *rhs : *v - *rhs;
      // Checked after each step, from left to right, so a running total past the limit fails even
      // if later terms would bring it back: 0xFFFFFFFF + 1 - 1 is an error.
      if (r > kValueLimit || r < -kValueLimit) return Fail(Cat("the value of ", Quote(text_), " is too large"));
      v = r;
    }
    return v;
  }

  std::optional<std::int64_t> Unary() {
    bool negative = false;
    SkipSpace();
    while (pos_ < text_.size() && text_[pos_] == '-') {
      // Signs are counted in a loop, not by recursion, so a long run of them uses no extra stack:
      // --5 flips twice and gives 5.
      negative = !negative;
      ++pos_;
      SkipSpace();
    }
    const auto v = Primary();
    if (!v) return std::nullopt;
    return negative ? -*v : *v;
  }

  std::optional<std::int64_t> Primary() {
    SkipSpace();
    if (pos_ >= text_.size()) return Fail(Cat("a value is missing in ", Quote(text_)));
    const char c = text_[pos_];
    if (c == '(') {
      // Each nested bracket adds calls to the stack, so depth is bounded: the 65th open at once
      // fails. A closing bracket lowers the count, so brackets side by side don't add up.
      if (++depth_ > kMaxBrackets) return Fail(Cat("too many brackets in ", Quote(text_)));
      ++pos_;
      const auto v = Sum();
      if (!v) return std::nullopt;
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ')') return Fail(Cat("a ')' is missing in ", Quote(text_)));
      ++pos_;
      --depth_;
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '#') return Number();
    if (IsIdentStart(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      return lookup_(text_.substr(start, pos_ - start), line_, problems_);
    }
    return Unexpected();
  }

  std::optional<std::int64_t> Number() {
    const std::size_t start = pos_;
    auto prefix = [&](char lower) {
      return text_[pos_] == '0' && pos_ + 1 < text_.size() && std::tolower(static_cast<unsigned char>(text_[pos_ + 1])) == lower;
    };
    int base = 10;
    if (text_[pos_] == '#') {
      base = 16;
      pos_ += 1;
    } else if (prefix('x')) {
      base = 16;
      pos_ += 2;
    } else if (prefix('b')) {
      base = 2;
      pos_ += 2;
    }
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const std::string_view literal = text_.substr(start, pos_ - start);
    if (pos_ == digits) return Fail(Cat(Quote(literal), " has no digits"));
    std::int64_t v = 0;
    for (std::size_t i = digits; i < pos_; ++i) {
      const char d = char(std::toupper(static_cast<unsigned char>(text_[i])));
      // A letter past F maps to base itself, which the next line rejects, as it does a digit too
      // big for the base, such as the 2 in 0b12.
      const int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : base;
      if (digit >= base) return Fail(Cat(Quote(literal), " is not a number"));
      v = v * base + digit;
      // Checked per digit, so v stays below 2^36 however long the literal is.
      if (v > kValueLimit) return Fail(Cat(Quote(literal), " is too large"));
    }
    return v;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_;
  const NameLookup& lookup_;
  std::vector<Diagnostic>& problems_;
  int depth_ = 0;
};

}  // namespace

std::optional<std::int64_t> Evaluate(std::string_view text, int line, const NameLookup& lookup,
                                     std::vector<Diagnostic>& problems) {
  return Parser(text, line, lookup, problems).Whole();
}

}  // namespace pw::asm_
