// The Octo assembler's working state, shared by its source files: compiler.cpp (the token
// stream, macros, names and the patching of forward references), directives.cpp (the ':' words)
// and statements.cpp (instructions and the structured conditions and loops).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/asm/assembler.h"
#include "tools/asm/octo/calc.h"
#include "tools/asm/octo/tokens.h"

namespace pw::asm_::octo {

constexpr std::int64_t kMemory = 0x10000;

// The words of the language (and every ':' directive), which name nothing else.
bool IsKeyword(const std::string& word);

class Compiler : public CalcNames {
 public:
  Compiler(std::vector<Token> tokens, unsigned machines);
  Program Run();

  // CalcNames
  std::optional<double> Value(const Token& name) override;
  double Here() override { return double(here_); }
  int ByteAt(std::int64_t address) override { return memory_[std::size_t(address & 0xFFFF)]; }

 private:
  // --- the token stream (compiler.cpp)
  struct Frame {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    std::string macro;  // "" for the source itself
    Token site;         // where the macro was used
  };
  bool AtEnd();
  Token Next(const char* expected);  // fails at the end with "expected ..."
  const Token* Peek();
  std::vector<Token> Braced(const Token& open);  // the tokens up to the '}' that matches `open`
  void Expand(const Token& name);
  void ExpandStringMode(const Token& name);
  [[noreturn]] void Error(const Token& at, std::string message);

  // --- names (compiler.cpp)
  int Register(const Token& t) const;  // 0..15, or -1
  bool IsMacro(const std::string& name) const { return macros_.count(name) != 0 || stringModes_.count(name) != 0; }
  void CheckNewName(const Token& name, bool calc = false);
  void DefineLabel(const Token& name, std::int64_t address);
  std::optional<std::int64_t> Known(const Token& t);  // a number, constant or label already placed
  // A value: a number, a constant, a label already placed, or { expression }.
  std::int64_t Immediate(const Token& t, std::int64_t low, std::int64_t high, const char* what);
  std::int64_t CalcWhole(const Token& open);
  enum class Patch { Address12, Long16, HighNybble, HighByte, LowByte };
  struct Reference {
    std::int64_t at;
    Patch patch;
    int nybble = 0;
    Token token;
  };
  // An address that may be defined further on: its value, or 0 with the reference kept.
  std::int64_t Address(const Token& t, std::int64_t at, Patch patch, int nybble = 0);
  void Resolve(const Reference& r, std::int64_t value);

  // --- placing bytes (compiler.cpp)
  void Place(const Token& at, std::uint8_t byte);
  void Instruction(const Token& at, std::uint16_t word);
  void NoteLine(const Token& at);

  // --- statements.cpp
  void Statement();
  void Assignment(const Token& reg, int x);
  void IndexStatement(const Token& i);
  struct Condition {
    std::uint16_t skipIfFalse;  // the skip that passes the next instruction when it is false
    std::uint16_t skipIfTrue;
  };
  Condition ReadCondition(const Token& keyword);
  void Jump(const Token& at, std::uint16_t base, std::int64_t target);
  void PatchJump(std::int64_t at, std::int64_t target, const Token& token);

  // --- directives.cpp
  void Directive(const Token& word);
  void Unpack(const Token& word);
  void Monitor(const Token& word);

  std::vector<Frame> frames_;
  std::size_t expandedTokens_ = 0;
  unsigned machines_;

  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(kMemory);
  std::vector<bool> placed_ = std::vector<bool>(kMemory);
  std::int64_t here_ = 0x202;
  bool mainSlot_ = true;  // 0x200 holds the jump to main
  std::int64_t lineAddress_ = -1;

  struct Label {
    std::int64_t address;
    int line;
  };
  std::map<std::string, Label> labels_;
  struct Constant {
    double value;
    bool calc;  // :calc may define it again
    bool builtIn;
  };
  std::map<std::string, Constant> constants_;
  std::map<std::string, int> aliases_;
  struct Macro {
    std::vector<std::string> arguments;
    std::vector<Token> body;
    int calls = 0;
  };
  std::map<std::string, Macro> macros_;
  struct StringMode {
    std::string alphabet;
    std::vector<Token> body;
  };
  std::map<std::string, std::vector<StringMode>> stringModes_;
  std::map<std::string, int> stringModeCalls_;
  std::multimap<std::string, Reference> pending_;

  struct Block {
    enum class Kind { If, Else, Loop } kind;
    std::int64_t at;  // an if's or else's jump, a loop's start
    std::vector<std::int64_t> exits;  // a loop's while jumps
    Token token;
  };
  std::vector<Block> blocks_;

  struct Placed {
    std::int64_t at;
    std::uint16_t word;
    Token token;
  };
  std::vector<Placed> instructions_;
  Program program_;
};

}  // namespace pw::asm_::octo
