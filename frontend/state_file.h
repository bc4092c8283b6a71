// A state: the whole machine in one file, to save and come back to (the debugger's Save state
// and Load state, the runner's --save-state and --load-state). The file is versioned and checked:
// one that is not a state, comes from a newer Pixelwren, is for another machine or is damaged is
// refused with the reason, and nothing changes.
//
// Layout (numbers little-endian): "PWSTATE\n", u32 version (2), u32 machine kind (0: the
// machine Pixelwren describes), u32 payload length, the payload, u32 CRC-32 of all before it.
// The payload: memory, stack, V0..VF, key map, PC, I, the last key code, the nibbles, SP, the
// key pressed, DT, ST, the sprite fields, the on colour, Paused, the screen mode, the address
// and word of the instruction under way, the fault mark and message, the screen (width,
// height, then runs of one colour: u32 colour, u32 length), and (from version 2 on) the ROM
// last loaded (u32 length, its bytes), by which a load finds again what the CHIP-8 database
// says of it. A state of version 1 still loads, as one of no ROM the database knows.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "host/surface.h"

namespace pw {

inline constexpr std::uint32_t kStateVersion = 2;
inline constexpr std::uint32_t kStateMachineKind = 0;  // the machine this program describes
inline constexpr std::size_t kMaxStateBytes = 1 << 20;

struct SavedState {
  MachineState state;
  std::int32_t instructionAddress = 0;
  std::uint16_t opcode = 0;
  bool faulted = false;
  std::string faultMessage;
  std::vector<Colour> screen;  // kSurfaceWidth x kSurfaceHeight, row by row
  std::vector<std::uint8_t> rom;  // the ROM last loaded (none in a state of version 1)
};

// With `abandoned`, the instruction at InstructionAddress was left in its first pump call (the
// run ended there): it is saved as not yet begun, so that a load runs it.
std::vector<std::uint8_t> EncodeState(const Machine& m, bool abandoned = false);
// False with why ("is not a Pixelwren state", ...), `out` then unspecified.
bool DecodeState(std::span<const std::uint8_t> bytes, SavedState& out, std::string& why);
// Puts the state in place of the machine's own, and no more.
void PutState(Machine& m, const SavedState& s);
// Puts the state in place of the machine's own, as a Reset does its steps: running, the
// loop starts a new pass from it (the instruction under way is abandoned); idle, it runs.
// The state's ROM becomes the ROM last loaded, with what the database says of it (its title,
// controls and colours; under auto also the machine it runs under), as when it was loaded.
void LoadState(Machine& m, const SavedState& s);

// The file at `path`, written the careful way (a temporary renamed over it); false with why.
bool SaveStateFile(const Machine& m, const std::string& path, std::string& error, bool abandoned = false);
// Reads, checks and loads the file; false with why, and nothing changed.
bool LoadStateFile(Machine& m, const std::string& path, std::string& error);

}  // namespace pw
