// A small assembler for the machine's instructions, in the usual CHIP-8 mnemonics.
//
//   start:  LD V0, 0x10      ; comments run from ';' to the end of the line
//           CALL draw
//           JP start
//   glyph:  DB 0b11110000, #90, 144
//           ORG 0x300        ; the next bytes go to 0x300
//   SIZE    EQU 5
//
// Numbers are decimal, hexadecimal (0x1F or #1F) or binary (0b101); operands may be
// sums and differences of numbers and names. Mnemonics and registers are not case
// sensitive; names are. The program starts at 0x200, and the result holds the bytes
// from 0x200 up to the last one placed (gaps left by ORG are zero), anywhere up to 0xFFFF.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pw::asm_ {

constexpr int kOrigin = 0x200;
constexpr int kLastAddress = 0xFFFF;  // XO-CHIP's 64 KB: code and data go anywhere in it

struct Diagnostic {
  int line = 0;  // 1-based
  std::string message;
  int column = 0;  // 1-based, or 0 when the message is about the whole line
};

// The errors an AssemblyError keeps: the first this many by line.
constexpr std::size_t kErrorsKept = 20;

// Thrown by Assemble with the errors found: the first kErrorsKept by line, and how many there were
// in all. what() gives one "line N: message" per kept error.
class AssemblyError : public std::runtime_error {
 public:
  explicit AssemblyError(std::vector<Diagnostic> errors, std::size_t count = 0);
  const std::vector<Diagnostic>& errors() const { return errors_; }
  std::size_t count() const { return count_; }  // every error, kept or not

 private:
  std::vector<Diagnostic> errors_;
  std::size_t count_ = 0;
};

// A name the source defines: a label (an address) or a constant (EQU).
struct Definition {
  std::string name;
  std::int64_t value = 0;
  bool label = true;
  bool operator==(const Definition&) const = default;
};

// A place an Octo source asks the debugger to stop at (:breakpoint NAME).
struct Breakpoint {
  std::int64_t address = 0;
  std::string name;
  bool operator==(const Breakpoint&) const = default;
};

// A region an Octo source asks the debugger to show (:monitor BASE LENGTH-OR-FORMAT): bytes of
// memory from an address, or registers from one (`reg` 0..15, else -1).
struct Monitor {
  std::int64_t address = 0;
  int length = 0;      // in bytes (a format's length is the sum of its fields')
  int reg = -1;
  std::string format;  // the format as written, or "" for a plain length
  std::string base;    // the base as written
  bool operator==(const Monitor&) const = default;
};

// The source line whose statement placed the bytes from this address on.
struct SourceLine {
  std::int64_t address = 0;
  int line = 0;
  bool operator==(const SourceLine&) const = default;
};

struct Program {
  std::vector<std::uint8_t> bytes;  // to be loaded at 0x200
  // Every label, by address then name, then every constant that has a value, by name.
  std::vector<Definition> names;
  // Octo sources only: by address, in the order they were written.
  std::vector<Breakpoint> breakpoints;
  std::vector<Monitor> monitors;
  std::vector<SourceLine> lines;     // by address
  std::vector<Diagnostic> warnings;  // instructions some machines do not have
  unsigned machines = 0xF;           // the machines (MachineBits of forms.h) that have every instruction used
};

// The program's bytes, to be loaded at 0x200. Throws AssemblyError.
std::vector<std::uint8_t> Assemble(std::string_view source);
// The same with the names it defines. Throws AssemblyError.
Program AssembleProgram(std::string_view source);

}  // namespace pw::asm_
