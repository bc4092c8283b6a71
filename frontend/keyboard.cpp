#include "frontend/keyboard.h"

#include <algorithm>

#include "common/keypad.h"
#include "common/text.h"
#include "core/machine.h"
#include "frontend/classic_keys.h"
#include "frontend/machine_words.h"
#include "host/host.h"

namespace pw {

void KeyDown(Machine& m, int keyCode) {
  if (m.rules.hexKeys) return HexKeyDown(m, keyCode);
  // Deliberate: a key delivers its slot number 1..16, and the highest matching slot wins.
  for (int slot = 1; slot <= 16; ++slot) {
    if (keyCode == m.KeyMap[std::size_t(slot)]) m.KeyPressed = slot;
  }
  m.LastKeyCode = std::int16_t(keyCode);
}

void KeyUp(Machine& m, int keyCode) {
  if (m.rules.hexKeys) return HexKeyUp(m, keyCode);
  m.KeyPressed = 0;
}

namespace {

// The button becomes the innermost of the waiting ones (a second click of it only moves it).
void AddButton(KeyRebinding& w, int index) {
  auto* const end = w.buttons.begin() + w.count;
  auto* const same = std::find(w.buttons.begin(), end, std::uint8_t(index));
  if (same != end) {
    std::rotate(same, same + 1, end);
  } else {
    ++w.count;
  }
  w.buttons[std::size_t(w.count - 1)] = std::uint8_t(index);
}

}  // namespace

// What the user sees is that of a wait nested inside the other for each click: "Waiting for
// key..." until the next key-down, which binds every waiting button, the innermost first; a Reset
// or Open ROM abandons them all. One loop gives that: a click while it waits adds its button.
// A Reset in an idle wait runs the whole program inside that wait's pump call; a button clicked
// during that run waits in its own loop there (the run is held as it waits), and one clicked once
// the run has stopped joins the idle loop again, which then waits for it alone.
void RebindKey(Machine& m, KeyRebinding& w, int index) {
  if (index < 0 || index > 15) return;
  m.LastKeyCode = 0;
  m.host.SetLabel1(kWaitingForKey);
  if (w.looping && w.runDepth == m.runDepth) {
    if (w.run != m.restarts) {  // those clicked before were abandoned by a restart
      w.count = 0;
      w.run = m.restarts;
    }
    AddButton(w, index);
    return;
  }
  const KeyRebinding below = w;  // the idle loop under the run this one waits in, if any
  w = KeyRebinding{};
  w.looping = true;
  w.runDepth = m.runDepth;
  w.run = m.restarts;
  AddButton(w, index);
  while (m.LastKeyCode == 0) {
    // A Reset or Open ROM abandons the wait for good: nothing is bound.
    if (!m.Pump(PumpKind::Wait) || w.run != m.restarts) {
      w = below;
      return;
    }
  }
  const std::string caption = CharText(m.LastKeyCode);
  for (int i = w.count - 1; i >= 0; --i) {
    const int button = w.buttons[std::size_t(i)];
    m.KeyMap[std::size_t(kKeypad[std::size_t(button)].slot)] = std::uint8_t(m.LastKeyCode & 0xFF);
    m.host.SetCommand1Caption(button, caption);
    m.host.SetLabel1("");
  }
  w = below;
}

}  // namespace pw
