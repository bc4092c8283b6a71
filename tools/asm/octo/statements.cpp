#include "tools/asm/octo/compiler.h"
#include "tools/asm/octo/failure.h"
#include "tools/asm/text.h"

namespace pw::asm_::octo {
namespace {

constexpr struct {
  const char* word;
  std::uint16_t code;
} kPlain[] = {{"return", 0x00EE}, {";", 0x00EE}, {"clear", 0x00E0}, {"hires", 0x00FF}, {"lores", 0x00FE},
              {"scroll-left", 0x00FC}, {"scroll-right", 0x00FB}, {"exit", 0x00FD}, {"audio", 0xF002}};

// A word and a register: FX.. or the like, the register in the second digit.
constexpr struct {
  const char* word;
  std::uint16_t code;
} kOneRegister[] = {{"bcd", 0xF033}, {"saveflags", 0xF075}, {"loadflags", 0xF085}};

// A word and a number in the last digit (or the second, for plane).
constexpr struct {
  const char* word;
  std::uint16_t code;
  int high;
  int shift;
} kOneNumber[] = {{"scroll-down", 0x00C0, 15, 0}, {"scroll-up", 0x00D0, 15, 0}, {"plane", 0xF001, 3, 8}};

// vx OP vy: 8XY.
constexpr struct {
  const char* op;
  std::uint16_t code;
} kRegisterOps[] = {{":=", 0x8000}, {"|=", 0x8001}, {"&=", 0x8002}, {"^=", 0x8003}, {"+=", 0x8004},
                    {"-=", 0x8005}, {">>=", 0x8006}, {"=-", 0x8007}, {"<<=", 0x800E}};

}  // namespace

void Compiler::Statement() {
  const Token t = Next("a statement");
  if (t.string) Error(t, Cat("a string is not a statement: ", Quote(t.text)));
  const std::string& w = t.text;
  if (!w.empty() && w[0] == ':' && w != ":=" ) return Directive(t);

  for (const auto& p : kPlain) {
    if (w == p.word) return Instruction(t, p.code);
  }
  for (const auto& p : kOneRegister) {
    if (w == p.word) {
      const Token r = Next("a register");
      const int x = Register(r);
      if (x < 0) Error(r, Cat(Quote(w), " takes a register, not ", Quote(r.text)));
      return Instruction(t, std::uint16_t(p.code | x << 8));
    }
  }
  for (const auto& p : kOneNumber) {
    if (w == p.word) {
      const std::int64_t n = Immediate(Next("a number"), 0, p.high, Cat("the number of ", w).c_str());
      return Instruction(t, std::uint16_t(p.code | n << p.shift));
    }
  }
  if (w == "save" || w == "load") {
    const Token r = Next("a register");
    const int x = Register(r);
    if (x < 0) Error(r, Cat(Quote(w), " takes a register, not ", Quote(r.text)));
    if (const Token* dash = Peek(); dash && !dash->string && dash->text == "-") {
      Next("-");
      const Token r2 = Next("a register");
      const int y = Register(r2);
      if (y < 0) Error(r2, Cat("expected the last register of the range, found ", Quote(r2.text)));
      return Instruction(t, std::uint16_t((w == "save" ? 0x5002 : 0x5003) | x << 8 | y << 4));
    }
    return Instruction(t, std::uint16_t((w == "save" ? 0xF055 : 0xF065) | x << 8));
  }
  if (w == "sprite") {
    int r[2];
    for (int& reg : r) {
      const Token rt = Next("a register");
      if ((reg = Register(rt)) < 0) Error(rt, Cat("sprite takes two registers and a height, not ", Quote(rt.text)));
    }
    const std::int64_t n = Immediate(Next("a height"), 0, 15, "a sprite's height");
    return Instruction(t, std::uint16_t(0xD000 | r[0] << 8 | r[1] << 4 | n));
  }
  if (w == "jump" || w == "jump0" || w == "native") {
    const Token target = Next("an address");
    const std::int64_t a = Address(target, here_, Patch::Address12);
    return Instruction(t, std::uint16_t((w == "jump" ? 0x1000 : w == "jump0" ? 0xB000 : 0x0000) | a));
  }
  if (w == "delay" || w == "buzzer" || w == "pitch") {
    const Token op = Next("':='");
    if (op.text != ":=") Error(op, Cat("expected ':=' after ", Quote(w), ", found ", Quote(op.text)));
    const Token r = Next("a register");
    const int x = Register(r);
    if (x < 0) Error(r, Cat(Quote(w), " := takes a register, not ", Quote(r.text)));
    return Instruction(t, std::uint16_t((w == "delay" ? 0xF015 : w == "buzzer" ? 0xF018 : 0xF03A) | x << 8));
  }
  if (w == "i") return IndexStatement(t);
  if (const int x = Register(t); x >= 0) return Assignment(t, x);

  if (w == "if") {
    const Condition c = ReadCondition(t);
    const Token how = Next("'then' or 'begin'");
    if (how.text == "then" && !how.string) return Instruction(t, c.skipIfFalse);
    if (how.text != "begin" || how.string) Error(how, Cat("expected 'then' or 'begin', found ", Quote(how.text)));
    Instruction(t, c.skipIfTrue);
    blocks_.push_back({Block::Kind::If, here_, {}, t});
    return Instruction(t, 0x1000);
  }
  if (w == "else") {
    if (blocks_.empty() || blocks_.back().kind != Block::Kind::If) Error(t, "this 'else' has no 'if ... begin' before it");
    const std::int64_t jump = here_;
    Instruction(t, 0x1000);
    PatchJump(blocks_.back().at, here_, t);
    blocks_.back() = {Block::Kind::Else, jump, {}, t};
    return;
  }
  if (w == "end") {
    if (blocks_.empty() || blocks_.back().kind == Block::Kind::Loop) Error(t, "this 'end' has no 'if ... begin' before it");
    PatchJump(blocks_.back().at, here_, t);
    blocks_.pop_back();
    return;
  }
  if (w == "loop") {
    blocks_.push_back({Block::Kind::Loop, here_, {}, t});
    return;
  }
  if (w == "while") {
    Block* loop = nullptr;
    for (auto b = blocks_.rbegin(); b != blocks_.rend() && !loop; ++b) {
      if (b->kind == Block::Kind::Loop) loop = &*b;
    }
    if (!loop) Error(t, "this 'while' is in no loop");
    const Condition c = ReadCondition(t);
    Instruction(t, c.skipIfTrue);
    loop->exits.push_back(here_);
    return Instruction(t, 0x1000);
  }
  if (w == "again") {
    if (blocks_.empty() || blocks_.back().kind != Block::Kind::Loop) {
      Error(t, blocks_.empty() ? "this 'again' has no 'loop' before it" : "an 'if ... begin' in this loop has no 'end'");
    }
    const Block loop = blocks_.back();
    blocks_.pop_back();
    Jump(t, 0x1000, loop.at);
    for (const std::int64_t exit : loop.exits) PatchJump(exit, here_, t);
    return;
  }

  if (macros_.count(w)) return Expand(t);
  if (stringModes_.count(w)) return ExpandStringMode(t);
  if (const auto n = ParseNumber(w)) {
    if (*n < -128 || *n > 255) Error(t, Cat(Quote(w), " does not fit in a byte (-128 to 255)"));
    return Place(t, std::uint8_t(*n & 0xFF));
  }
  if (const auto c = constants_.find(w); c != constants_.end()) {
    const std::int64_t v = Whole(c->second.value, t);
    if (v < -128 || v > 255) Error(t, Cat("the constant ", Quote(w), " is ", Hex(v), ", which does not fit in a byte"));
    return Place(t, std::uint8_t(v & 0xFF));
  }
  if (IsKeyword(w) || w == "{" || w == "}") Error(t, Cat(Quote(w), " cannot begin a statement"));
  // Any other name is a call: a label here or further on.
  const std::int64_t a = Address(t, here_, Patch::Address12);
  Instruction(t, std::uint16_t(0x2000 | a));
}

void Compiler::Assignment(const Token& reg, int x) {
  const Token op = Next("an operator such as ':='");
  const Token rhs = Next("a value");
  const int y = Register(rhs);
  if (y >= 0) {
    for (const auto& p : kRegisterOps) {
      if (op.text == p.op) return Instruction(reg, std::uint16_t(p.code | x << 8 | y << 4));
    }
    Error(op, Cat(Quote(op.text), " is not an operator between two registers"));
  }
  const auto word = [&](std::uint16_t code) { return std::uint16_t(code | x << 8); };
  if (op.text == ":=") {
    if (rhs.text == "random" && !rhs.string) {
      return Instruction(reg, std::uint16_t(word(0xC000) | Immediate(Next("a mask"), 0, 255, "a random number's mask")));
    }
    if (rhs.text == "delay" && !rhs.string) return Instruction(reg, word(0xF007));
    if (rhs.text == "key" && !rhs.string) return Instruction(reg, word(0xF00A));
    return Instruction(reg, std::uint16_t(word(0x6000) | (Immediate(rhs, -128, 255, "a byte") & 0xFF)));
  }
  if (op.text == "+=") return Instruction(reg, std::uint16_t(word(0x7000) | (Immediate(rhs, -128, 255, "a byte") & 0xFF)));
  if (op.text == "-=") {
    return Instruction(reg, std::uint16_t(word(0x7000) | (-Immediate(rhs, -255, 255, "a byte") & 0xFF)));
  }
  for (const auto& p : kRegisterOps) {
    if (op.text == p.op) Error(rhs, Cat(Quote(op.text), " takes a register on its right, not ", Quote(rhs.text)));
  }
  Error(op, Cat("expected an operator such as ':=' after ", Quote(reg.text), ", found ", Quote(op.text)));
}

void Compiler::IndexStatement(const Token& i) {
  const Token op = Next("':=' or '+='");
  const Token rhs = Next("a value");
  if (op.text == "+=" && !op.string) {
    const int x = Register(rhs);
    if (x < 0) Error(rhs, Cat("i += takes a register, not ", Quote(rhs.text)));
    return Instruction(i, std::uint16_t(0xF01E | x << 8));
  }
  if (op.text != ":=" || op.string) Error(op, Cat("expected ':=' or '+=' after 'i', found ", Quote(op.text)));
  if (!rhs.string && (rhs.text == "hex" || rhs.text == "bighex")) {
    const Token r = Next("a register");
    const int x = Register(r);
    if (x < 0) Error(r, Cat(Quote(rhs.text), " takes a register, not ", Quote(r.text)));
    return Instruction(i, std::uint16_t((rhs.text == "hex" ? 0xF029 : 0xF030) | x << 8));
  }
  if (!rhs.string && rhs.text == "long") {
    const Token target = Next("an address");
    const std::int64_t a = Address(target, here_ + 2, Patch::Long16);
    Instruction(i, 0xF000);
    Place(target, std::uint8_t(a >> 8));
    Place(target, std::uint8_t(a & 0xFF));
    return;
  }
  if (Register(rhs) >= 0) Error(rhs, "i := takes an address (i += adds a register)");
  const std::int64_t a = Address(rhs, here_, Patch::Address12);
  Instruction(i, std::uint16_t(0xA000 | a));
}

Compiler::Condition Compiler::ReadCondition(const Token& keyword) {
  const Token left = Next("a register");
  const int x = Register(left);
  if (x < 0) Error(left, Cat("a condition begins with a register, not ", Quote(left.text)));
  const Token op = Next("a comparison");
  const auto skip = [](std::uint16_t code, int reg, int low) { return std::uint16_t(code | reg << 8 | low); };
  if (!op.string && op.text == "key") return {skip(0xE0A1, x, 0), skip(0xE09E, x, 0)};
  if (!op.string && op.text == "-key") return {skip(0xE09E, x, 0), skip(0xE0A1, x, 0)};
  const Token rhs = Next("a register or a number");
  const int y = Register(rhs);
  if (op.text == "==" || op.text == "!=") {
    const bool equal = op.text == "==";
    if (y >= 0) {
      const std::uint16_t same = skip(0x5000, x, y << 4), differ = skip(0x9000, x, y << 4);
      return equal ? Condition{differ, same} : Condition{same, differ};
    }
    const auto n = int(Immediate(rhs, -128, 255, "a byte") & 0xFF);
    const std::uint16_t same = skip(0x3000, x, n), differ = skip(0x4000, x, n);
    return equal ? Condition{differ, same} : Condition{same, differ};
  }
  const bool less = op.text == "<", greater = op.text == ">", atMost = op.text == "<=", atLeast = op.text == ">=";
  if (op.string || !(less || greater || atMost || atLeast)) {
    Error(op, Cat("expected a comparison (== != < > <= >= key -key), found ", Quote(op.text)));
  }
  // vf := the right side, then a subtraction whose borrow answers: vf -= vx gives "right >= vx",
  // vf =- vx gives "vx >= right", each in vf as 1 or 0.
  if (y >= 0) {
    Instruction(keyword, std::uint16_t(0x8F00 | y << 4));
  } else {
    Instruction(keyword, std::uint16_t(0x6F00 | (Immediate(rhs, -128, 255, "a byte") & 0xFF)));
  }
  Instruction(keyword, std::uint16_t(0x8F00 | x << 4 | (greater || atMost ? 0x5 : 0x7)));
  // True when vf is 0 (< and >) or 1 (<= and >=).
  const std::uint16_t whenZero = 0x3F00, whenNotZero = 0x4F00;  // the skips if vf == 0, if vf != 0
  return less || greater ? Condition{whenNotZero, whenZero} : Condition{whenZero, whenNotZero};
}

void Compiler::Jump(const Token& at, std::uint16_t base, std::int64_t target) {
  if (target > 0xFFF) Error(at, Cat("this jumps to ", Hex(target), ", beyond the 12 bits a jump can address"));
  Instruction(at, std::uint16_t(base | target));
}

void Compiler::PatchJump(std::int64_t at, std::int64_t target, const Token& token) {
  if (target > 0xFFF) Error(token, Cat("this jumps to ", Hex(target), ", beyond the 12 bits a jump can address"));
  Resolve({at, Patch::Address12, 0, token}, target);
}

}  // namespace pw::asm_::octo
