// The one record of everything the emulated machine is.
#pragma once
#include <array>
#include <cstdint>

#include "common/machine_rules.h"

namespace pw {

constexpr int kMemorySize = 8193;      // addresses 0..0x2000: 0x2000 exists
constexpr int kStackSize = 257;        // return addresses 0..256
constexpr int kProgramStart = 0x200;
constexpr int kFontAddress = 0x1000;   // deliberately above the classic 4 KB, inside a long program
constexpr int kMaxRomSize = kMemorySize - kProgramStart;  // 7681 bytes
constexpr int kLargestRom = kLargestMemory - kProgramStart;  // 65,024 bytes, XO-CHIP's

struct RGBColour {
  std::uint8_t R = 0, G = 0, B = 0;
};

// The memory array holds the largest machine's memory (XO-CHIP's 64 KB); Pixelwren's own
// machine uses its first kMemorySize bytes and never looks past them.
using MemoryArray = std::array<std::uint8_t, kLargestMemory>;
static_assert(kLargestMemory >= kMemorySize);

struct MachineState {
  MemoryArray Memory{};
  // Return addresses. Pixelwren's own machine stores each as a signed 16-bit value (its 2NNN); the
  // entries are wider for XO-CHIP, whose call in the last word of its 64 KB returns to 0x10000.
  std::array<std::int32_t, kStackSize> Stack{};
  std::array<std::uint8_t, 16> Reg{};     // V0..VF; VF is the flag
  std::array<std::uint8_t, 17> KeyMap{};  // slots 1..16 (element 0 unused) hold host key codes
  std::int32_t ProgramCounter = 0;
  std::int64_t Index = 0;                 // wide enough that no series of FX1E overflows it
  std::int16_t LastKeyCode = 0;
  // The digits of the instruction word `opcode`, high first, for what looks from outside (the
  // handlers read the word itself).
  std::uint8_t Nibble1 = 0, Nibble2 = 0, Nibble3 = 0, Nibble4 = 0;
  std::int32_t StackPointer = 0;
  std::int32_t KeyPressed = 0;            // a slot number 1..16, or 0
  std::int32_t DelayTimer = 0;
  std::int32_t SoundTimer = 0;
  std::int32_t SpriteOriginX = 0, SpriteOriginY = 0, SpriteBit = 0, SpriteRow = 0, SpriteHalf = 0;
  RGBColour OnColor{};
  bool Paused = false;
  bool ExtendedScreen = false;
};

}  // namespace pw
