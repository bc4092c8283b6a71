#include "frontend/classic_keys.h"

#include <bit>

#include "common/keypad.h"
#include "core/classic_handlers.h"
#include "core/classic_memory.h"
#include "core/frame_loop.h"
#include "core/machine.h"

namespace pw {
namespace {

// The values of the keys bound to a key code.
std::uint16_t ValuesOf(const Machine& m, int keyCode) {
  std::uint16_t bits = 0;
  for (int slot = 1; slot <= 16; ++slot) {
    if (keyCode == m.KeyMap[std::size_t(slot)]) bits = std::uint16_t(bits | 1u << SlotValue(slot));
  }
  return bits;
}

}  // namespace

int SlotValue(int slot) {
  const char c = kKeypad[std::size_t(slot - 1)].caption[0];
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

std::array<std::uint8_t, 16> HexKeyBinding(bool laptop) {
  if (laptop) {
    // The value of each key of the block, row by row as the COSMAC keypad has them.
    static constexpr char kKeys[] = "1234QWERASDFZXCV";
    static constexpr int kValues[] = {1, 2, 3, 12, 4, 5, 6, 13, 7, 8, 9, 14, 10, 0, 11, 15};
    std::array<std::uint8_t, 16> keys{};
    for (std::size_t i = 0; i < 16; ++i) keys[std::size_t(kValues[i])] = std::uint8_t(kKeys[i]);
    return keys;
  }
  // Keypad 0..9 are the virtual-key codes 96..105; / * - + Enter . are 111 106 109 107 13 110.
  return {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 111, 106, 109, 107, 13, 110};
}

void HexKeyDown(Machine& m, int keyCode) {
  const std::uint16_t bits = ValuesOf(m, keyCode);
  m.classic.keysHeld = std::uint16_t(m.classic.keysHeld | bits);
  if (m.classic.waitingForKey) m.classic.pressedInWait = std::uint16_t(m.classic.pressedInWait | bits);
  m.LastKeyCode = std::int16_t(keyCode);
}

void HexKeyUp(Machine& m, int keyCode) {
  const std::uint16_t bits = keyCode == 0 ? std::uint16_t(0xFFFF) : ValuesOf(m, keyCode);
  m.classic.keysHeld = std::uint16_t(m.classic.keysHeld & ~bits);
  const std::uint16_t released = std::uint16_t(m.classic.pressedInWait & bits);
  if (m.classic.waitingForKey && released != 0 && m.classic.keyReleased < 0) {
    m.classic.keyReleased = std::countr_zero(released);
  }
}

namespace classic {

void SkipIfKeyPressed(Machine& m) {
  if (m.classic.keysHeld >> (VX(m) & 0xF) & 1) m.ProgramCounter += 2;
}

void SkipIfKeyNotPressed(Machine& m) {
  if (!(m.classic.keysHeld >> (VX(m) & 0xF) & 1)) m.ProgramCounter += 2;
}

// Waits, frame after frame (the timers go on), until a key pressed since the wait began is
// released; its value goes to VX.
void WaitForKeyPress(Machine& m) {
  ClassicState& c = m.classic;
  c.waitingForKey = true;
  c.pressedInWait = 0;
  c.keyReleased = -1;
  m.host.SetLabel1("Waiting for key...");
  while (c.keyReleased < 0) {
    if (!WaitOneFrame(m)) {
      c.waitingForKey = false;
      return;  // abandoned: VX unchanged, the label stays
    }
  }
  c.waitingForKey = false;
  VX(m) = std::uint8_t(c.keyReleased);
  m.host.SetLabel1("");
}

}  // namespace classic
}  // namespace pw
