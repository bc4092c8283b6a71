#include "frontend/rom_recognition.h"

#include "common/text.h"
#include "core/classic/dispatch.h"
#include "core/machine_state.h"
#include "romdb/sha1.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/forms.h"

namespace pw {
namespace {

// Pixelwren's own ROMs (roms/*.ch8) and the rows they are written for; a test keeps the hashes
// those of the files.
struct OwnRom {
  const char* sha1;
  const MachineRules& rules;
};
const OwnRom kOwnRoms[] = {
    {"1c2577b56197aa1b5fdba193cc76e820ca3a8b15", kPixelwrenMachine},  // demo.ch8
    {"4556c7beb2258184501d86bcda6fde71c6049931", kPixelwrenMachine},  // wrenball.ch8
    {"846c927e1c6e9f9cec7b36e013d37dc522015374", kChip8Machine},      // wrenball8.ch8
    {"d13c5caed148dbf9f4aa210e44cc3c2a379332a0", kXoChipMachine},     // wrenprism.ch8
    {"25d73c151eaf504770954da7eed213d359514e99", kXoChipMachine},     // xosound.ch8
    {"03ca056a0b4dc0d0abf2d73602c3334927a08d89", kLegacySchipMachine},  // legacyschip.ch8
};

const std::size_t kLongestClassicRom = std::size_t(kChip8Machine.ProgramSpace());  // 3584 bytes

}  // namespace

int MachineCodeCall(std::span<const std::uint8_t> bytes, const MachineRules& rules) {
  if (!rules.machineCodeFaults) return -1;
  const asm_::CodeMap map = asm_::WalkCode(bytes, {}, asm_::MachinesOf(rules.instructions));
  for (const int at : map.unknown) {
    const std::size_t i = std::size_t(at - kProgramStart);
    if (CallsMachineCode(rules.instructions, std::uint16_t(bytes[i] << 8 | bytes[i + 1]))) return at;
  }
  return -1;
}

Recognition RecogniseRom(std::span<const std::uint8_t> bytes) {
  Recognition r;
  const std::string sha1 = romdb::Sha1Text(romdb::Sha1Of(bytes));
  for (const OwnRom& own : kOwnRoms) {
    if (sha1 == own.sha1) {
      r.rules = own.rules;
      r.by = Recognised::Own;
      return r;
    }
  }
  // Too long for the 4 KB machines, whatever it begins with: XO-CHIP's 64 KB.
  if (bytes.size() > kLongestClassicRom) {
    r.rules = kXoChipMachine;
    r.by = Recognised::Length;
  } else if (bytes.size() >= 2 && bytes[0] == 0x12 && bytes[1] == 0x60) {
    r.rules = kTwoPageChip8Machine;
    r.by = Recognised::Start;
  } else {
    // Walked by every classic machine's instructions; a form that CHIP-8 lacks names the machine.
    using namespace asm_;
    const CodeMap map = WalkCode(bytes, {}, kOnChip8 | kOnSchip | kOnXoChip);
    bool superChip = false, xoChip = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      if (map.bytes[i] != CodeMap::Byte::Instruction) continue;
      const Form* form = FormOf(std::uint16_t(bytes[i] << 8 | bytes[i + 1]), kOnChip8 | kOnSchip | kOnXoChip);
      if (form == nullptr || (form->machines & kOnChip8)) continue;
      if (form->machines & kOnSchip) {
        superChip = true;
      } else {
        xoChip = true;
      }
    }
    r.rules = xoChip ? kXoChipMachine : superChip ? kSchipMachine : kChip8Machine;
  }
  r.machineCodeAt = MachineCodeCall(bytes, r.rules);
  return r;
}

std::string RecognisedText(Recognised by) {
  switch (by) {
    case Recognised::No:
    case Recognised::Own: return "";
    case Recognised::Instructions: return "(from its instructions)";
    case Recognised::Length: return "(from its length)";
    case Recognised::Start: return "(from its 1260 start)";
  }
  return "";
}

std::string MachineCodeText(int address) {
  std::string text = "calls COSMAC VIP machine code (its instruction at ";
  AppendHex(text, unsigned(address));
  text += "), and " + std::string(kMachineCodeRefusal) + ": the program will stop there";
  return text;
}

}  // namespace pw
