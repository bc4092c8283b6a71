// A state: the whole machine in one file, to save and come back to (the debugger's Save state
// and Load state, the runner's --save-state and --load-state). The file is versioned and checked:
// one that is not a state, comes from a newer Pixelwren, is for another machine or is damaged is
// refused with the reason, and nothing changes.
//
// Layout (numbers little-endian): "PWSTATE\n", u32 version, u32 machine kind, u32 payload length,
// the payload, u32 CRC-32 of all before it.
// This program writes one layout for every machine, kind 3 (version 5), which names its row: the
// row's id (u8 length, its letters), its rules as they ran (u32 instructions a frame, u8 the
// count of rules that follow, then the rules of kDatabaseRules a byte each, in its order: a rule
// added to the list later is the row's in a state written before it), the machine's state in the order of VisitMachineState
// (core/state_fields.h: the row's memory, 8193 bytes or all of a larger one, the stack's entries
// s32, then each field in its own width), the address and word of the instruction under way, the
// fault mark and message (u32 length, its bytes), the sixteen flags, whether 00FD ended the
// program, the planes selected, the pitch and the sound pattern (16 bytes), the screen (a screen
// of planes: its pixels, 128 x 64 bytes; else width, height, then runs of one colour: u32 colour,
// u32 length), the ROM last loaded (u32 length, its bytes) and where the random generator stands
// (u64). The layouts of earlier versions, below, still load.
// Kind 0, the machine Pixelwren describes: memory (8193 bytes), stack, V0..VF, key map, PC, I,
// the last key code, the nibbles, SP, the key pressed, DT, ST, the sprite fields, the on colour,
// Paused, the screen mode, the address and word of the instruction under way, the fault mark and
// message, the screen (width, height, then runs of one colour: u32 colour, u32 length), and from
// version 2 on the ROM last loaded (u32 length, its bytes), by which a load finds again what the
// CHIP-8 database says of it. A state of version 1 still loads, as one of no ROM it knows.
// Kind 1, XO-CHIP (version 2): the same up to the fault's message with all 64 KB of memory (and
// from version 4 on the stack's entries u32, so that the return address 0x10000 fits); then
// the machine's rules (u32 instructions a frame, the seven rules a byte each), the sixteen flags,
// the planes selected, the pitch, the sound pattern (16 bytes), the planes' pixels (128 x 64
// bytes), whether 00FD ended the program, and the ROM's bytes (u32 length, the bytes), from
// which a Reset starts.
// Kind 2, the other frame-paced machines (version 2): kind 0's layout with, after the fault's
// message, the row's id (u8 length, its letters), its rules as kind 1 holds them, the sixteen flags
// and whether 00FD ended the program.
// Version 3 (kinds 0 to 2): the same, then at the end of the payload where the random generator
// stands (u64), so that a run cut in two by a state draws the numbers the whole run draws; before
// it the generator stays where it is when a state loads.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/machine_rules.h"
#include "core/classic/state.h"
#include "core/machine_state.h"
#include "host/surface.h"

namespace pw {

struct Machine;  // core/machine.h

inline constexpr std::uint32_t kStateVersion = 5;       // the newest this program reads and writes
inline constexpr std::uint32_t kWideStackVersion = 4;   // XO-CHIP's stack entries u32 (kind 1)
inline constexpr std::uint32_t kRowStateVersion = 5;    // the layout that names its row (kind 3)
inline constexpr std::uint32_t kStateMachineKind = 0;  // the machine this program describes
inline constexpr std::uint32_t kXoChipStateKind = 1;   // XO-CHIP (version 2)
inline constexpr std::uint32_t kFramePacedStateKind = 2;  // the other frame-paced machines (version 2)
inline constexpr std::uint32_t kRowStateKind = 3;  // any row, named (version 5): what this program writes
inline constexpr std::size_t kMaxStateBytes = 1 << 20;

struct SavedState {
  // What the state is of, as kinds 0 to 2 say it (a state of kind 3 read as the kind of its row):
  // Pixelwren's own machine, XO-CHIP's screen of planes, or another frame-paced row.
  std::uint32_t kind = kStateMachineKind;
  MachineState state;
  std::int32_t instructionAddress = 0;
  std::uint16_t opcode = 0;
  bool faulted = false;
  std::string faultMessage;
  std::vector<Colour> screen;  // kind 0: kSurfaceWidth x kSurfaceHeight, row by row
  // Kinds 1 and 2: the row the machine ran (kind 1: XO-CHIP; kind 2: the row its id names, with
  // the pace and rules it ran under), and its own state (kind 2: the flags and the end mark).
  MachineRules rules = kXoChipMachine;
  ClassicState classic;  // its flags, planes, pitch, pattern, pixels and end mark
  std::vector<std::uint8_t> romBytes;  // the ROM last loaded (none in a state of version 1)
  std::optional<std::uint64_t> randomPosition;  // the random generator's (none before version 3)
};

// The rules a state runs under, whatever machine runs when it is loaded: a frame-paced machine's
// saved row; a state of Pixelwren's own machine, that machine (whose row nothing changes).
inline const MachineRules& RulesOfState(const SavedState& s) {
  return s.kind == kXoChipStateKind || s.kind == kFramePacedStateKind ? s.rules : kPixelwrenMachine;
}

// With `abandoned`, the instruction at InstructionAddress was left in its first pump call (the
// run ended there): it is saved as not yet begun, so that a load runs it.
std::vector<std::uint8_t> EncodeState(const Machine& m, bool abandoned = false);
// False with why ("is not a Pixelwren state", ...), `out` then unspecified.
bool DecodeState(std::span<const std::uint8_t> bytes, SavedState& out, std::string& why);
// Puts the state in place of the machine's own, and no more: a state of a frame-paced machine makes
// the machine its own (with its saved rules), a state of Pixelwren's own machine loaded on another
// makes it Pixelwren's own.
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
