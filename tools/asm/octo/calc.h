// The constant expressions of :calc, :byte { }, :assert and the rest: numbers, names and
// operators apart by white space, worked out strictly from right to left unless brackets say
// otherwise. A unary operator applies to everything on its right ("sin x * 2" is sin (x * 2)),
// bitwise operators work on 32-bit signed integers and everything else on floating point.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tools/asm/octo/tokens.h"

namespace pw::asm_::octo {

// What an expression may name.
class CalcNames {
 public:
  virtual ~CalcNames() = default;
  // A constant, a label already placed, a register (its number), or nothing.
  virtual std::optional<double> Value(const Token& name) = 0;
  virtual double Here() = 0;                // where the next byte goes
  virtual int ByteAt(std::int64_t address) = 0;  // the assembled byte there (0 where none is yet)
};

// The value of the tokens between a '{' and its '}' (`open` is the '{', for messages). Throws
// Failure.
double Calc(std::span<const Token> tokens, const Token& open, CalcNames& names);

// A whole number as the language writes it: decimal, 0x hexadecimal or 0b binary, with an
// optional leading '-'. Nothing when the text is not one, or beyond 32 bits.
std::optional<std::int64_t> ParseNumber(std::string_view text);

// A calculated value as a whole number: truncated toward zero. Throws Failure (at `at`) for a
// value that is not finite or beyond 32 bits.
std::int64_t Whole(double value, const Token& at);

}  // namespace pw::asm_::octo
