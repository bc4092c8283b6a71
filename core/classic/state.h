// What the frame-paced machines hold beyond MachineState: the sixteen keys held, a key wait,
// the flag registers of FX75/FX85, the tone and the end of the program by 00FD, the screen's
// rows of bits; and XO-CHIP's selected planes and its sound pattern and pitch.
#pragma once
#include <array>
#include <cstdint>

#include "core/classic/bit_screen.h"

namespace pw {

// The sound a machine that plays a pattern starts with: four samples on, four off, at the pitch
// of 4000 samples a second, which is the ordinary tone, a 500 Hz square wave.
inline constexpr std::array<std::uint8_t, 16> kDefaultSoundPattern = {
    0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
inline constexpr std::uint8_t kDefaultPitch = 64;

struct ClassicState {
  std::uint16_t keysHeld = 0;       // bit v: the key of value v (0..F) is held now
  bool waitingForKey = false;       // FX0A waits ...
  std::uint16_t pressedInWait = 0;  // ... for one of the keys pressed since it began ...
  int keyReleased = -1;             // ... to be released: its value, once one has been
  // FX75/FX85 (SUPER-CHIP has eight, XO-CHIP sixteen), kept for as long as Pixelwren runs.
  std::array<std::uint8_t, 16> flags{};
  bool toneOn = false;              // the tone sounds (the sound timer is above 0)
  bool drewInFrame = false;         // the vblank rule: this frame has drawn its sprite
  bool exited = false;              // 00FD ended the program: nothing runs until a Reset
  bool laptopLayout = false;        // --keys laptop: what a machine's default binding is made of
  // XO-CHIP's: the planes that drawing, clearing and scrolling work on (FN01; bit 0 plane 1,
  // bit 1 plane 2), the sound pattern (F002) and its pitch (FX3A).
  std::uint8_t planes = 1;
  std::array<std::uint8_t, 16> pattern = kDefaultSoundPattern;
  std::uint8_t pitch = kDefaultPitch;
  // The screen (core/classic/bit_screen.h): XO-CHIP's two planes, or the one of the others.
  BitPlanes screen{};
};

}  // namespace pw
