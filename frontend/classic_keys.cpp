#include "frontend/classic_keys.h"

#include <bit>

#include "common/keypad.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {
namespace {

// The keys of a ROM's controls where the CHIP-8 database names them: the arrow keys (virtual-key
// codes 0x26 up, 0x28 down, 0x25 left, 0x27 right), Z for its "a" and X for its "b".
constexpr int kControlKeyCodes[] = {0x26, 0x28, 0x25, 0x27, 'Z', 'X'};

// The values of the keys bound to a key code. A key that no button is bound to may still be one
// of the ROM's controls; a key bound to a button (Z and X of the laptop binding, say) keeps only
// its binding.
std::uint16_t ValuesOf(const Machine& m, int keyCode) {
  std::uint16_t bits = 0;
  for (int slot = 1; slot <= 16; ++slot) {
    if (keyCode == m.KeyMap[std::size_t(slot)]) bits = std::uint16_t(bits | 1u << SlotValue(slot));
  }
  if (bits != 0) return bits;
  for (std::size_t i = 0; i < std::size(kControlKeyCodes); ++i) {
    const std::int8_t key = m.romFacts.controls[i];
    if (keyCode == kControlKeyCodes[i] && key >= 0) bits = std::uint16_t(bits | 1u << unsigned(key));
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

}  // namespace pw
