// The machine's sixteen keys: host key events and their rebinding by the key buttons.
#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct Machine;

// The key buttons waiting for the next key. Only one wait loop runs at a time in a run (or
// while idle): a button clicked while it waits joins it instead of starting a wait inside it,
// so the stack does not grow with the clicks.
struct KeyRebinding {
  std::array<std::uint8_t, 16> buttons{};  // in the order clicked, the most recent last
  int count = 0;
  std::uint64_t run = 0;  // the machine's restart count when they were clicked
  bool looping = false;   // a wait loop is on the stack
  int runDepth = 0;       // the machine's run depth when that loop began
};

void KeyDown(Machine& m, int keyCode);
void KeyUp(Machine& m, int keyCode);
// Button index 0..15 waits for the next key and binds it to the button's slot (kKeypad).
void RebindKey(Machine& m, KeyRebinding& waiting, int index);

}  // namespace pw
