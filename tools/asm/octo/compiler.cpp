#include "tools/asm/octo/compiler.h"

#include <algorithm>
#include <cmath>

#include "tools/asm/forms.h"
#include "tools/asm/octo/failure.h"
#include "tools/asm/octo/octo.h"
#include "tools/asm/text.h"

namespace pw::asm_::octo {
namespace {

// Bounds that end a runaway macro (one that uses itself) with a message instead of all memory.
constexpr std::size_t kMaxFrames = 1000;
constexpr std::size_t kMaxExpandedTokens = 2u << 20;

}  // namespace

bool IsKeyword(const std::string& t) {
  static const char* const words[] = {
      ":", ";", ":=", "+=", "-=", "=-", "|=", "&=", "^=", ">>=", "<<=", "==", "!=", "<", ">", "<=", ">=", "{", "}",
      "-", "return", "clear", "bcd", "save", "load", "sprite", "jump", "jump0", "native", "delay", "buzzer", "pitch",
      "i", "hex", "bighex", "long", "random", "key", "-key", "if", "then", "begin", "else", "end", "loop", "again",
      "while", "hires", "lores", "scroll-down", "scroll-up", "scroll-left", "scroll-right", "exit", "saveflags",
      "loadflags", "plane", "audio", "HERE", "PI", "E"};
  for (const char* w : words) {
    if (t == w) return true;
  }
  return !t.empty() && t[0] == ':';
}

namespace {

// The keys of a keyboard's left hand, as the language's OCTO_KEY_ constants name them.
constexpr struct {
  const char* key;
  int value;
} kOctoKeys[] = {{"1", 0x1}, {"2", 0x2}, {"3", 0x3}, {"4", 0xC}, {"Q", 0x4}, {"W", 0x5}, {"E", 0x6}, {"R", 0xD},
                 {"A", 0x7}, {"S", 0x8}, {"D", 0x9}, {"F", 0xE}, {"Z", 0xA}, {"X", 0x0}, {"C", 0xB}, {"V", 0xF}};

// The statement of an instruction some machines lack, as a source writes it.
std::string OctoWord(std::uint16_t w) {
  if (w == 0x00FF) return "hires";
  if (w == 0x00FE) return "lores";
  if (w == 0x00FB) return "scroll-right";
  if (w == 0x00FC) return "scroll-left";
  if (w == 0x00FD) return "exit";
  if ((w & 0xFFF0) == 0x00C0) return "scroll-down";
  if ((w & 0xFFF0) == 0x00D0) return "scroll-up";
  if (w == 0xF000) return "i := long";
  if (w == 0xF002) return "audio";
  const unsigned low = w & 0xF0FF;
  if (low == 0xF030) return "i := bighex";
  if (low == 0xF075) return "saveflags";
  if (low == 0xF085) return "loadflags";
  if (low == 0xF001) return "plane";
  if (low == 0xF03A) return "pitch :=";
  if ((w & 0xF00F) == 0x5002) return "save vx - vy";
  if ((w & 0xF00F) == 0x5003) return "load vx - vy";
  if ((w & 0xF000) == 0x0000) return "native";
  std::string digits;
  AppendHex(digits, w, 4);
  return digits;
}

}  // namespace

Compiler::Compiler(std::vector<Token> tokens, unsigned machines) : machines_(machines) {
  frames_.push_back({std::move(tokens), 0, "", {}});
  for (const auto& k : kOctoKeys) constants_[Cat("OCTO_KEY_", k.key)] = {double(k.value), false, true};
  placed_[0x200] = placed_[0x201] = true;
  memory_[0x200] = 0x10;
}

// --- the token stream

bool Compiler::AtEnd() { return Peek() == nullptr; }

const Token* Compiler::Peek() {
  while (!frames_.empty() && frames_.back().pos >= frames_.back().tokens.size()) {
    if (frames_.size() == 1) return nullptr;
    frames_.pop_back();
  }
  return &frames_.back().tokens[frames_.back().pos];
}

Token Compiler::Next(const char* expected) {
  const Token* t = Peek();
  if (!t) {
    const Frame& f = frames_.front();
    Token end = f.tokens.empty() ? Token{} : f.tokens.back();
    if (end.line == 0) end.line = end.column = 1;
    Error(end, Cat("the source ends where ", expected, " was expected"));
  }
  Token copy = *t;
  ++frames_.back().pos;
  return copy;
}

std::vector<Token> Compiler::Braced(const Token& open) {
  if (open.text != "{" || open.string) Error(open, Cat("expected '{', found ", Quote(open.text)));
  std::vector<Token> body;
  int depth = 1;
  while (true) {
    const Token* t = Peek();
    if (!t) Error(open, "this '{' has no matching '}'");
    Token token = Next("'}'");
    if (!token.string && token.text == "{") ++depth;
    if (!token.string && token.text == "}" && --depth == 0) return body;
    body.push_back(std::move(token));
  }
}

void Compiler::Error(const Token& at, std::string message) {
  // In a macro, say where it was used: the mistake may be in its arguments.
  for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
    if (!f->macro.empty() && f->site.line > 0) {
      message += Cat(" (in ", Quote(f->macro), ", used on line ", std::to_string(f->site.line), ")");
      break;
    }
  }
  Fail(at, std::move(message));
}

void Compiler::Expand(const Token& name) {
  Macro& m = macros_.at(name.text);
  std::map<std::string, Token> given;
  for (const std::string& a : m.arguments) given[a] = Next(Cat("the argument ", a, " of ", Quote(name.text)).c_str());
  Frame frame{{}, 0, name.text, name};
  frame.tokens.reserve(m.body.size());
  for (const Token& t : m.body) {
    if (!t.string) {
      if (const auto it = given.find(t.text); it != given.end()) {
        frame.tokens.push_back(it->second);
        continue;
      }
      if (t.text == "CALLS") {
        Token calls = t;
        calls.text = std::to_string(m.calls);
        frame.tokens.push_back(calls);
        continue;
      }
    }
    frame.tokens.push_back(t);
  }
  ++m.calls;
  expandedTokens_ += frame.tokens.size();
  if (frames_.size() >= kMaxFrames || expandedTokens_ > kMaxExpandedTokens) {
    Error(name, Cat("the macro ", Quote(name.text), " expands without end"));
  }
  frames_.push_back(std::move(frame));
}

void Compiler::ExpandStringMode(const Token& name) {
  const Token text = Next(Cat("the text of ", Quote(name.text)).c_str());
  if (ParseNumber(text.text) && !text.string) Error(text, Cat(Quote(name.text), " takes a string, not a number"));
  const std::vector<StringMode>& modes = stringModes_.at(name.text);
  int& calls = stringModeCalls_[name.text];
  Frame frame{{}, 0, name.text, name};
  for (std::size_t index = 0; index < text.text.size(); ++index) {
    const char c = text.text[index];
    const StringMode* mode = nullptr;
    std::size_t value = 0;
    for (const StringMode& m : modes) {
      if ((value = m.alphabet.find(c)) != std::string::npos) {
        mode = &m;
        break;
      }
    }
    if (!mode) Error(text, Cat("the character ", Quote(std::string(1, c)), " is in no alphabet of ", Quote(name.text)));
    for (const Token& t : mode->body) {
      Token out = t;
      if (!t.string) {
        if (t.text == "CHAR") out.text = std::to_string(int(static_cast<unsigned char>(c)));
        if (t.text == "INDEX") out.text = std::to_string(index);
        if (t.text == "VALUE") out.text = std::to_string(value);
        if (t.text == "CALLS") out.text = std::to_string(calls);
      }
      frame.tokens.push_back(std::move(out));
    }
    ++calls;
  }
  expandedTokens_ += frame.tokens.size();
  if (frames_.size() >= kMaxFrames || expandedTokens_ > kMaxExpandedTokens) {
    Error(name, Cat("the string mode ", Quote(name.text), " expands without end"));
  }
  frames_.push_back(std::move(frame));
}

// --- names

int Compiler::Register(const Token& t) const {
  if (t.string) return -1;
  const std::string& s = t.text;
  if (s.size() == 2 && (s[0] == 'v' || s[0] == 'V') && std::isxdigit(static_cast<unsigned char>(s[1]))) {
    return std::isdigit(static_cast<unsigned char>(s[1])) ? s[1] - '0' : std::tolower(static_cast<unsigned char>(s[1])) - 'a' + 10;
  }
  const auto it = aliases_.find(s);
  return it == aliases_.end() ? -1 : it->second;
}

void Compiler::CheckNewName(const Token& name, bool calc) {
  const std::string& n = name.text;
  if (name.string || n.empty()) Error(name, "a name cannot be a string");
  if (ParseNumber(n)) Error(name, Cat(Quote(n), " is a number, not a name"));
  // A word of the language names a label only where an address is read (caveexplorer.8o's ": exit"
  // is sprite data): operators, brackets, directives and the register i never do.
  static const std::string kNever[] = {":=", "+=", "-=", "=-", "|=", "&=", "^=", ">>=", "<<=", "==", "!=",
                                       "<", ">", "<=", ">=", "{", "}", "-", ";", "i", "HERE", "PI", "E"};
  if (n[0] == ':' || std::find(std::begin(kNever), std::end(kNever), n) != std::end(kNever)) {
    Error(name, Cat(Quote(n), " is a word of the language and cannot be a name"));
  }
  if (n.size() == 2 && (n[0] == 'v' || n[0] == 'V') && std::isxdigit(static_cast<unsigned char>(n[1]))) {
    Error(name, Cat(Quote(n), " is a register and cannot be a name"));
  }
  if (const auto it = labels_.find(n); it != labels_.end()) {
    Error(name, Cat(Quote(n), " is already a label, on line ", std::to_string(it->second.line)));
  }
  if (const auto it = constants_.find(n); it != constants_.end() && !(calc && it->second.calc)) {
    Error(name, Cat(Quote(n), it->second.calc ? " is already a :calc constant" : " is already a constant"));
  }
  if (aliases_.count(n)) Error(name, Cat(Quote(n), " is already a register's alias"));
  if (IsMacro(n)) Error(name, Cat(Quote(n), " is already a macro"));
}

void Compiler::DefineLabel(const Token& name, std::int64_t address) {
  CheckNewName(name);
  if (name.text == "main" && mainSlot_ && address == 0x202 && here_ == 0x202 &&
      std::none_of(placed_.begin() + 0x202, placed_.end(), [](bool b) { return b; })) {
    // The program begins with main: it needs no jump to it.
    mainSlot_ = false;
    placed_[0x200] = placed_[0x201] = false;
    memory_[0x200] = 0;
    here_ = address = 0x200;
  }
  labels_[name.text] = {address, name.line};
  const auto [first, last] = pending_.equal_range(name.text);
  for (auto it = first; it != last; ++it) Resolve(it->second, address);
  pending_.erase(first, last);
}

void Compiler::Resolve(const Reference& r, std::int64_t value) {
  const auto at = std::size_t(r.at);
  switch (r.patch) {
    case Patch::Address12:
      if (value > 0xFFF) {
        Error(r.token, Cat(Quote(r.token.text), " is at ", Hex(value), ", beyond the 12 bits this instruction can address"));
      }
      memory_[at] = std::uint8_t((memory_[at] & 0xF0) | (value >> 8));
      memory_[at + 1] = std::uint8_t(value & 0xFF);
      break;
    case Patch::Long16:
      memory_[at] = std::uint8_t(value >> 8);
      memory_[at + 1] = std::uint8_t(value & 0xFF);
      break;
    case Patch::HighNybble: memory_[at] = std::uint8_t((r.nybble << 4) | ((value >> 8) & 0xF)); break;
    case Patch::HighByte: memory_[at] = std::uint8_t(value >> 8); break;
    case Patch::LowByte: memory_[at] = std::uint8_t(value & 0xFF); break;
  }
}

std::optional<double> Compiler::Value(const Token& name) {
  if (name.string) return std::nullopt;
  if (const int r = Register(name); r >= 0) return double(r);
  if (const auto it = constants_.find(name.text); it != constants_.end()) return it->second.value;
  if (const auto it = labels_.find(name.text); it != labels_.end()) return double(it->second.address);
  return std::nullopt;
}

std::optional<std::int64_t> Compiler::Known(const Token& t) {
  if (t.string) return std::nullopt;
  if (const auto n = ParseNumber(t.text)) return *n;
  if (const auto it = constants_.find(t.text); it != constants_.end()) return Whole(it->second.value, t);
  if (const auto it = labels_.find(t.text); it != labels_.end()) return it->second.address;
  return std::nullopt;
}

std::int64_t Compiler::CalcWhole(const Token& open) {
  const std::vector<Token> tokens = Braced(open);
  try {
    return Whole(Calc(tokens, open, *this), open);
  } catch (const Failure& f) {
    Error({"", f.diagnostic.line, f.diagnostic.column, false}, f.diagnostic.message);
  }
}

std::int64_t Compiler::Immediate(const Token& t, std::int64_t low, std::int64_t high, const char* what) {
  std::int64_t v = 0;
  if (!t.string && t.text == "{") {
    v = CalcWhole(t);
  } else if (const auto k = Known(t)) {
    v = *k;
  } else if (Register(t) >= 0) {
    Error(t, Cat("expected ", what, ", found the register ", Quote(t.text)));
  } else if (t.string || IsKeyword(t.text)) {
    Error(t, Cat("expected ", what, ", found ", Quote(t.text)));
  } else {
    Error(t, Cat("the name ", Quote(t.text), " is not defined here (a value must be defined above its use)"));
  }
  if (v < low || v > high) Error(t, Cat(Quote(t.text), " is ", Hex(v), ", and ", what, " is ", Hex(low), " to ", Hex(high)));
  return v;
}

std::int64_t Compiler::Address(const Token& t, std::int64_t at, Patch patch, int nybble) {
  const std::int64_t limit = patch == Patch::Address12 ? 0xFFF : 0xFFFF;
  if (!t.string && t.text == "{") return CalcWhole(t) & limit;
  if (const auto k = Known(t)) {
    if (*k < 0 || *k > limit) {
      Error(t, Cat(Quote(t.text), " is ", Hex(*k), ", beyond the ", limit == 0xFFF ? "12" : "16", " bits of an address here"));
    }
    return *k;
  }
  if (t.string || IsKeyword(t.text) || Register(t) >= 0 || IsMacro(t.text)) {
    Error(t, Cat("expected an address, found ", Quote(t.text)));
  }
  pending_.emplace(t.text, Reference{at, patch, nybble, t});
  return 0;
}

// --- placing bytes

void Compiler::Place(const Token& at, std::uint8_t byte) {
  if (here_ >= kMemory) Error(at, "the program does not fit: memory ends at 0xFFFF");
  const auto a = std::size_t(here_);
  // Below 0x200 is scratch space, which macros may fill again and again.
  if (placed_[a] && here_ >= 0x200) Error(at, Cat("this overlaps the byte already placed at ", Hex(here_)));
  if (lineAddress_ != here_ || program_.lines.back().line != at.line) program_.lines.push_back({here_, at.line});
  placed_[a] = true;
  memory_[a] = byte;
  lineAddress_ = ++here_;
}

void Compiler::Instruction(const Token& at, std::uint16_t word) {
  instructions_.push_back({here_, word, at});
  Place(at, std::uint8_t(word >> 8));
  Place(at, std::uint8_t(word & 0xFF));
}

// --- the whole program

Program Compiler::Run() {
  while (!AtEnd()) Statement();
  if (!blocks_.empty()) {
    const Block& b = blocks_.back();
    Error(b.token, b.kind == Block::Kind::Loop ? "this loop has no 'again'" : "this 'begin' has no 'end'");
  }
  if (!pending_.empty()) {
    const Reference* first = nullptr;
    for (const auto& [name, r] : pending_) {
      if (!first || std::pair(r.token.line, r.token.column) < std::pair(first->token.line, first->token.column)) first = &r;
    }
    Error(first->token, Cat("the name ", Quote(first->token.text), " is never defined"));
  }
  const auto main = labels_.find("main");
  if (main == labels_.end()) Fail({"", 1, 1, false}, "the program has no ': main', where it starts");
  if (mainSlot_) {
    if (main->second.address > 0xFFF) {
      Fail({"", main->second.line, 1, false}, "main must be below 0x1000, where the jump at 0x200 can reach it");
    }
    memory_[0x200] = std::uint8_t(0x10 | (main->second.address >> 8));
    memory_[0x201] = std::uint8_t(main->second.address & 0xFF);
    program_.lines.insert(program_.lines.begin(), SourceLine{0x200, main->second.line});
  }

  std::int64_t end = 0x200;
  for (std::int64_t a = kMemory - 1; a >= 0x200; --a) {
    if (placed_[std::size_t(a)]) {
      end = a + 1;
      break;
    }
  }
  program_.bytes.assign(memory_.begin() + 0x200, memory_.begin() + end);

  for (const auto& [name, label] : labels_) program_.names.push_back({name, label.address, true});
  std::stable_sort(program_.names.begin(), program_.names.end(),
                   [](const Definition& x, const Definition& y) { return x.value < y.value; });
  for (const auto& [name, c] : constants_) {
    if (!c.builtIn && std::isfinite(c.value)) program_.names.push_back({name, std::int64_t(c.value), false});
  }
  std::stable_sort(program_.lines.begin(), program_.lines.end(),
                   [](const SourceLine& x, const SourceLine& y) { return x.address < y.address; });

  // The machines that have every instruction placed.
  unsigned have = kOnAll;
  std::map<std::string, bool> warned;
  for (const Placed& p : instructions_) {
    if (p.at < 0x200) continue;  // scratch space: copied as data, if at all
    const std::size_t at = std::size_t(p.at);
    // An instruction written over later (self-modifying code's placeholders) is what it became.
    const auto word = std::uint16_t(memory_[at] << 8 | memory_[at + 1]);
    unsigned on = 0;
    for (const unsigned m : {kOnPixelwren, kOnChip8, kOnSchip, kOnXoChip}) {
      if (FormOf(word, m)) on |= m;
    }
    have &= on;
    const unsigned target = machines_ != 0 ? machines_ : unsigned(kOnChip8);
    if (on & target) continue;
    std::string names;
    for (const auto& [bit, name] : {std::pair{kOnChip8, "CHIP-8"}, {kOnSchip, "SUPER-CHIP"}, {kOnXoChip, "XO-CHIP"},
                                    {kOnPixelwren, "Pixelwren's own machine"}}) {
      if (on & bit) names += Cat(names.empty() ? "" : ", ", name);
    }
    std::string digits;
    AppendHex(digits, word, 4);
    const std::string word_ = OctoWord(word);
    const std::string what = Cat(Quote(word_), " (", digits, ")");
    const std::string message = names.empty() ? Cat(what, " is an instruction of no machine Pixelwren runs")
                                              : Cat(what, " is an instruction of ", names, " only");
    if (machines_ != 0) Fail(p.token, Cat(message, ", not of the machine this program is for"));
    if (!warned[word_]) program_.warnings.push_back({p.token.line, message, p.token.column});
    warned[word_] = true;
  }
  program_.machines = have;
  return std::move(program_);
}

}  // namespace pw::asm_::octo

namespace pw::asm_ {

Program AssembleOcto(std::string_view source, unsigned machines) {
  std::vector<octo::Token> tokens;
  Diagnostic error;
  if (!octo::Tokenize(source, tokens, error)) throw AssemblyError({error});
  try {
    octo::Compiler compiler(std::move(tokens), machines);
    return compiler.Run();
  } catch (const octo::Failure& f) {
    throw AssemblyError({f.diagnostic});
  }
}

bool IsOctoSourceName(std::string_view path) { return path.size() > 3 && path.substr(path.size() - 3) == ".8o"; }

}  // namespace pw::asm_
