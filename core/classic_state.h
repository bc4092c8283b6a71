// What the frame-paced machines hold beyond MachineState: the sixteen keys held, a key wait,
// the eight flag registers of FX75/FX85, the tone and the end of the program by 00FD.
#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct ClassicState {
  std::uint16_t keysHeld = 0;       // bit v: the key of value v (0..F) is held now
  bool waitingForKey = false;       // FX0A waits ...
  std::uint16_t pressedInWait = 0;  // ... for one of the keys pressed since it began ...
  int keyReleased = -1;             // ... to be released: its value, once one has been
  std::array<std::uint8_t, 8> flags{};  // FX75/FX85, kept for as long as Pixelwren runs
  bool toneOn = false;              // the tone sounds (the sound timer is above 0)
  bool drewInFrame = false;         // the vblank rule: this frame has drawn its sprite
  bool exited = false;              // 00FD ended the program: nothing runs until a Reset
  bool laptopLayout = false;        // --keys laptop: what a machine's default binding is made of
};

}  // namespace pw
