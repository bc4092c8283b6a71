#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct Machine;

// Sixteen glyphs of five rows, a font of this machine's own (rounded 0, 1 with a foot, ...).
extern const std::array<std::uint8_t, 80> Font;
// The keypad binding every run starts with: each slot's default key in common/keypad.h.
extern const std::array<std::uint8_t, 17> DefaultKeyMap;

// Once, when the window is loaded: bindings, colour, key preview, random seed, timer, Debug.
void StartUp(Machine& m);
// The registers, Index, stack, timers and key cleared, and the fault forgotten: what a Reset
// after a fault and a fresh start of a frame-paced machine both begin with.
void ClearRegisters(Machine& m);
// The CPU menu's Reset, also the last step of loading a ROM: clear the screen, start at 0x200
// with the font in place and the 64x32 mode, and (re)start the run loop.
void Reset(Machine& m);
// --poke's bytes into memory, as every Reset writes them.
void ApplyPokes(Machine& m);

}  // namespace pw
