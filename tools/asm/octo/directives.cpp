#include "tools/asm/octo/compiler.h"
#include "tools/asm/octo/failure.h"
#include "tools/asm/text.h"

namespace pw::asm_::octo {

void Compiler::Directive(const Token& word) {
  const std::string& w = word.text;
  if (w == ":") return DefineLabel(Next("a label's name"), here_);
  if (w == ":next") {
    const Token name = Next("a label's name");
    return DefineLabel(name, here_ + 1);
  }
  if (w == ":const") {
    const Token name = Next("the constant's name");
    CheckNewName(name);
    const Token value = Next("the constant's value");
    const std::int64_t v = Immediate(value, -0xFFFFFFFFll, 0xFFFFFFFFll, "a constant's value");
    constants_[name.text] = {double(v), false, false};
    return;
  }
  if (w == ":calc") {
    const Token name = Next("the constant's name");
    CheckNewName(name, true);
    const Token open = Next("'{'");
    const std::vector<Token> tokens = Braced(open);
    constants_[name.text] = {Calc(tokens, open, *this), true, false};
    return;
  }
  if (w == ":alias") {
    const Token name = Next("the alias's name");
    CheckNewName(name);
    if (name.text == "i") Error(name, "the register i cannot have an alias");
    const Token reg = Next("a register");
    int r = Register(reg);
    if (r < 0 && !reg.string && reg.text == "{") {
      r = int(CalcWhole(reg));
      if (r < 0 || r > 15) Error(reg, Cat("a register's number is 0 to 15, not ", std::to_string(r)));
    }
    if (r < 0) Error(reg, Cat("expected a register (v0 to vF) or { a number 0 to 15 }, found ", Quote(reg.text)));
    aliases_[name.text] = r;
    return;
  }
  if (w == ":org") {
    const Token at = Next("an address");
    here_ = !at.string && at.text == "{" ? CalcWhole(at) & 0xFFFF : Immediate(at, 0, 0xFFFF, "an address");
    return;
  }
  if (w == ":byte") {
    const Token value = Next("a byte");
    const std::int64_t v = !value.string && value.text == "{" ? CalcWhole(value) : Immediate(value, -128, 255, "a byte");
    return Place(word, std::uint8_t(v & 0xFF));
  }
  if (w == ":pointer") {
    const Token value = Next("an address");
    const std::int64_t a = Address(value, here_, Patch::Long16);
    Place(word, std::uint8_t(a >> 8));
    Place(word, std::uint8_t(a & 0xFF));
    return;
  }
  if (w == ":call") {
    const Token target = Next("an address");
    const std::int64_t a = Address(target, here_, Patch::Address12);
    return Instruction(word, std::uint16_t(0x2000 | a));
  }
  if (w == ":unpack") return Unpack(word);
  if (w == ":macro") {
    const Token name = Next("the macro's name");
    CheckNewName(name);
    Macro m;
    while (true) {
      const Token arg = Next("'{'");
      if (!arg.string && arg.text == "{") {
        m.body = Braced(arg);
        break;
      }
      if (arg.string) Error(arg, "a macro's argument is a name, not a string");
      m.arguments.push_back(arg.text);
    }
    macros_[name.text] = std::move(m);
    return;
  }
  if (w == ":stringmode") {
    const Token name = Next("the string mode's name");
    if (!stringModes_.count(name.text)) CheckNewName(name);
    const Token alphabet = Next("the alphabet");
    const Token open = Next("'{'");
    stringModes_[name.text].push_back({alphabet.text, Braced(open)});
    return;
  }
  if (w == ":assert") {
    Token next = Next("'{'");
    std::string message;
    if (next.string) {
      message = next.text;
      next = Next("'{'");
    }
    if (CalcWhole(next) == 0) {
      Error(word, message.empty() ? "this assertion is false" : Cat("assertion failed: ", Printable(message, 200)));
    }
    return;
  }
  if (w == ":breakpoint") {
    const Token name = Next("the breakpoint's name");
    program_.breakpoints.push_back({here_, name.text});
    return;
  }
  if (w == ":monitor") return Monitor(word);
  Error(word, Cat("there is no directive ", Quote(w)));
}

void Compiler::Unpack(const Token& word) {
  const Token high = Next("a number or 'long'");
  const bool isLong = !high.string && high.text == "long";
  const int nybble = isLong ? 0 : int(Immediate(high, 0, 15, "the high digit of :unpack"));
  const Token label = Next("an address");
  const auto registerNamed = [&](const char* alias, int otherwise) {
    const auto it = aliases_.find(alias);
    return it == aliases_.end() ? otherwise : it->second;
  };
  const int hi = registerNamed("unpack-hi", 0), lo = registerNamed("unpack-lo", 1);
  const std::int64_t a = Address(label, here_ + 1, isLong ? Patch::HighByte : Patch::HighNybble, nybble);
  const std::int64_t highByte = isLong ? a >> 8 : (nybble << 4) | ((a >> 8) & 0xF);
  Instruction(word, std::uint16_t(0x6000 | hi << 8 | (highByte & 0xFF)));
  // The same name again for the low byte, patched when it is defined.
  const std::int64_t b = Address(label, here_ + 1, Patch::LowByte);
  Instruction(word, std::uint16_t(0x6000 | lo << 8 | (b & 0xFF)));
}

void Compiler::Monitor(const Token& word) {
  const Token base = Next("an address or a register");
  // How much the monitor shows: a length in bytes, or a format whose fields give it.
  const Token extent = Next("a length or a format");
  asm_::Monitor m;
  m.base = base.text;
  if (const int r = Register(base); r >= 0) {
    m.reg = r;
  } else {
    m.address = Immediate(base, 0, 0xFFFF, "a monitor's address");
  }
  if (extent.string) {
    m.format = extent.text;
    // Each %[length]letter field reads its length in bytes, 1 when none is given.
    for (std::size_t i = 0; i < extent.text.size(); ++i) {
      if (extent.text[i] != '%') continue;
      int length = 0;
      while (i + 1 < extent.text.size() && std::isdigit(static_cast<unsigned char>(extent.text[i + 1]))) {
        length = std::min(length * 10 + (extent.text[++i] - '0'), 0x10000);
      }
      m.length += length == 0 ? 1 : length;
      ++i;
    }
  } else {
    m.length = int(Immediate(extent, 0, 0xFFFF, "a monitor's length"));
  }
  (void)word;
  program_.monitors.push_back(std::move(m));
}

}  // namespace pw::asm_::octo
