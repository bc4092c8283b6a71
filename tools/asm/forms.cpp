#include "tools/asm/forms.h"

#include "tools/asm/text.h"

namespace pw::asm_ {
namespace {

constexpr Form kForms[] = {
    {"CLS", "", 0x00E0},     // clear the screen
    {"RET", "", 0x00EE, Flow::Return},  // return from a subroutine
    {"SCD", "n", 0x00C0, Flow::Next, kOnPixelwren | kOnSchip | kOnXoChip},  // scroll down n lines
    {"SCU", "n", 0x00D0, Flow::Next, kOnXoChip},                            // scroll up n lines
    {"SCR", "", 0x00FB, Flow::Next, kOnPixelwren | kOnSchip | kOnXoChip},   // scroll right
    {"SCL", "", 0x00FC, Flow::Next, kOnPixelwren | kOnSchip | kOnXoChip},   // scroll left
    {"EXIT", "", 0x00FD, Flow::Return, kOnSchip | kOnXoChip},               // end the program: the path ends
    {"LOW", "", 0x00FE, Flow::Next, kOnPixelwren | kOnSchip | kOnXoChip},   // the 64x32 screen
    {"HIGH", "", 0x00FF, Flow::Next, kOnPixelwren | kOnSchip | kOnXoChip},  // the 128x64 screen
    {"JP", "a", 0x1000, Flow::Jump},        // jump
    {"JP", "0a", 0xB000, Flow::Computed},   // jump to address + V0
    {"CALL", "a", 0x2000, Flow::Call},      // call a subroutine
    {"SE", "xb", 0x3000, Flow::Skip},       // skip if VX = byte
    {"SE", "xy", 0x5000, Flow::Skip},       // skip if VX = VY
    {"SNE", "xb", 0x4000, Flow::Skip},      // skip if VX != byte
    {"SNE", "xy", 0x9000, Flow::Skip},      // skip if VX != VY
    {"SAVE", "xy", 0x5002, Flow::Next, kOnXoChip},  // store VX..VY at I (descending when X > Y)
    {"LOAD", "xy", 0x5003, Flow::Next, kOnXoChip},  // load VX..VY from I
    {"LD", "xb", 0x6000},    // VX := byte
    {"LD", "xy", 0x8000},    // VX := VY
    {"LD", "Ia", 0xA000},    // I := address
    {"LD", "IL", 0xF000, Flow::Next, kOnXoChip},  // I := the 16-bit address in the next two bytes
    {"LD", "xD", 0xF007},    // VX := delay timer
    {"LD", "xK", 0xF00A},    // VX := the next key
    {"LD", "Dx", 0xF015},    // delay timer := VX
    {"LD", "Sx", 0xF018},    // sound timer := VX
    {"LD", "Fx", 0xF029},    // I := glyph of VX
    {"LD", "Hx", 0xF030, Flow::Next, kOnSchip | kOnXoChip},  // I := big glyph of VX
    {"LD", "Bx", 0xF033},    // decimal digits of VX at I
    {"LD", "[x", 0xF055},    // store V0..VX at I
    {"LD", "x[", 0xF065},    // load V0..VX from I
    {"LD", "Rx", 0xF075, Flow::Next, kOnSchip | kOnXoChip},  // store V0..VX in the flags
    {"LD", "xR", 0xF085, Flow::Next, kOnSchip | kOnXoChip},  // load V0..VX from the flags
    {"PLANE", "p", 0xF001, Flow::Next, kOnXoChip},  // draw, clear and scroll on planes n (0..3)
    {"AUDIO", "", 0xF002, Flow::Next, kOnXoChip},   // the sound pattern := the 16 bytes at I
    {"PITCH", "x", 0xF03A, Flow::Next, kOnXoChip},  // the pattern's pitch := VX
    {"ADD", "xb", 0x7000},   // VX += byte
    {"ADD", "xy", 0x8004},   // VX += VY, VF carry
    {"ADD", "Ix", 0xF01E},   // I += VX
    {"OR", "xy", 0x8001},
    {"AND", "xy", 0x8002},
    {"XOR", "xy", 0x8003},
    {"SUB", "xy", 0x8005},   // VX -= VY, VF no borrow
    {"SHR", "x", 0x8006},    // VX >>= 1
    {"SHR", "xy", 0x8006},
    {"SUBN", "xy", 0x8007},  // VX := VY - VX, VF no borrow
    {"SHL", "x", 0x800E},    // VX <<= 1
    {"SHL", "xy", 0x800E},
    {"RND", "xb", 0xC000},   // VX := random and byte
    {"DRW", "xyn", 0xD000},  // sprite of n rows at (VX, VY)
    {"SKP", "x", 0xE09E, Flow::Skip},       // skip if the key pressed is VX
    {"SKNP", "x", 0xE0A1, Flow::Skip},      // skip if not
};

bool Fits(char shape, const Operand& op) {
  using K = OperandKind;
  switch (shape) {
    case 'x': case 'y': return op.kind == K::Register;
    case '0': return op.kind == K::Register && op.reg == 0;
    case 'a': case 'b': case 'n': case 'p': return op.kind == K::Value;
    case 'L': return op.kind == K::Long;
    case 'I': return op.kind == K::I;
    case '[': return op.kind == K::IndirectI;
    case 'D': return op.kind == K::DT;
    case 'S': return op.kind == K::ST;
    case 'K': return op.kind == K::K;
    case 'F': return op.kind == K::F;
    case 'B': return op.kind == K::B;
    case 'H': return op.kind == K::HF;
    case 'R': return op.kind == K::R;
  }
  return false;
}

}  // namespace

std::uint16_t OperandBits(const Form& form) {
  unsigned bits = 0;
  for (const char* c = form.operands; *c; ++c) {
    switch (*c) {
      case 'x': bits |= 0x0F00; break;
      case 'y': bits |= 0x00F0; break;
      case 'a': bits |= 0x0FFF; break;
      case 'b': bits |= 0x00FF; break;
      case 'n': bits |= 0x000F; break;
      case 'p': bits |= 0x0300; break;
      default: break;  // V0, the named operands and LONG's two bytes are part of the form itself
    }
  }
  return std::uint16_t(bits);
}

Operand Classify(std::string_view text) {
  using K = OperandKind;
  Operand op;
  op.text = std::string(text);
  const std::string u = Upper(text);
  if (u.size() == 2 && u[0] == 'V' && std::isxdigit(static_cast<unsigned char>(u[1]))) {
    op.kind = K::Register;
    op.reg = std::isdigit(static_cast<unsigned char>(u[1])) ? u[1] - '0' : u[1] - 'A' + 10;
  } else if (u == "I") {
    op.kind = K::I;
  } else if (u.size() >= 3 && u.front() == '[' && u.back() == ']' &&
             Trim(std::string_view(u).substr(1, u.size() - 2)) == "I") {
    op.kind = K::IndirectI;
  } else if (u == "DT") {
    op.kind = K::DT;
  } else if (u == "ST") {
    op.kind = K::ST;
  } else if (u == "K") {
    op.kind = K::K;
  } else if (u == "F") {
    op.kind = K::F;
  } else if (u == "B") {
    op.kind = K::B;
  } else if (u == "HF") {
    op.kind = K::HF;
  } else if (u == "R") {
    op.kind = K::R;
  } else if (u.size() > 5 && u.compare(0, 4, "LONG") == 0 && IsSpace(u[4])) {
    op.kind = K::Long;
    op.longValue = std::string(Trim(text.substr(5)));
  }
  return op;
}

int FormSize(const Form& form) { return std::string_view(form.operands).find('L') != std::string_view::npos ? 4 : 2; }

bool IsReserved(std::string_view name) { return Classify(name).kind != OperandKind::Value; }

const Form* FormOf(std::uint16_t word, unsigned machines) {
  for (const Form& form : kForms) {
    if ((word & ~OperandBits(form) & 0xFFFF) == form.base && (form.machines & machines)) return &form;
  }
  return nullptr;
}

unsigned MachineNamed(std::string_view id) {
  return id == "pixelwren" ? kOnPixelwren : id == "chip8" ? kOnChip8 : id == "schip" ? kOnSchip
         : id == "xochip"  ? kOnXoChip
                           : 0;
}

unsigned MachinesOf(InstructionSet set) {
  switch (set) {
    case InstructionSet::Described: return kOnPixelwren;
    case InstructionSet::Chip8:
    case InstructionSet::TwoPageChip8: return kOnChip8;
    case InstructionSet::SuperChip: return kOnSchip;
    case InstructionSet::XoChip: return kOnXoChip;
  }
  return kOnPixelwren;
}

bool IsMnemonic(std::string_view upperMnemonic) {
  for (const Form& f : kForms) {
    if (upperMnemonic == f.mnemonic) return true;
  }
  return false;
}

const Form* FindForm(std::string_view upperMnemonic, const std::vector<Operand>& operands) {
  for (const Form& f : kForms) {
    if (upperMnemonic != f.mnemonic || std::string_view(f.operands).size() != operands.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < operands.size(); ++i) fits = fits && Fits(f.operands[i], operands[i]);
    if (fits) return &f;
  }
  return nullptr;
}

}  // namespace pw::asm_
