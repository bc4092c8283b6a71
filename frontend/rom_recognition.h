// The machine of a ROM the CHIP-8 database does not know, under auto: Pixelwren's own ROMs by
// their hashes, any other by what it holds. Its code is walked from 0x200 as the disassembler
// walks it (tools/asm/code_walk.h), by the instructions of every classic machine at once:
//   longer than 3584 bytes (too long for the 4 KB machines)       xochip;
//   a 1260 at 0x200 (a jump over the two-page variant's routines)  the two-page CHIP-8 row;
//   an XO-CHIP instruction reached                                 xochip;
//   a SUPER-CHIP instruction reached                              schip;
//   otherwise                                                     chip8.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/machine_rules.h"
#include "core/rom_facts.h"

namespace pw {

struct Recognition {
  MachineRules rules = kChip8Machine;
  Recognised by = Recognised::Instructions;
  // The first 0NNN (other than 0000, 00E0, 00EE and the machine's own) that the code reaches: a
  // call of COSMAC VIP machine code, which Pixelwren does not run; -1 for none.
  int machineCodeAt = -1;
};
Recognition RecogniseRom(std::span<const std::uint8_t> bytes);

// The first COSMAC VIP machine-code call that a program's code reaches on a machine (-1: none).
int MachineCodeCall(std::span<const std::uint8_t> bytes, const MachineRules& rules);

// "(from its instructions)", and the like: why an unknown ROM runs as it does.
std::string RecognisedText(Recognised by);
// What Pixelwren says of a ROM with such a call at its load, after "The ROM file "..." ": it
// names the call as its fault will (kMachineCodeRefusal, core/classic/dispatch.h).
std::string MachineCodeText(int address);

}  // namespace pw
