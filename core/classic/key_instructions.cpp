// The key instructions of the frame-paced machines: the keys held are the machine's own
// (ClassicState::keysHeld, kept by the keyboard's HexKeyDown and HexKeyUp).
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/classic/frame_loop.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

namespace classic {

void SkipIfKeyPressed(Machine& m) {
  if (m.classic.keysHeld >> (VX(m) & 0xF) & 1) SkipNext(m);
}

void SkipIfKeyNotPressed(Machine& m) {
  if (!(m.classic.keysHeld >> (VX(m) & 0xF) & 1)) SkipNext(m);
}

// Waits, frame after frame (the timers go on), until a key pressed since the wait began is
// released; its value goes to VX.
void WaitForKeyPress(Machine& m) {
  ClassicState& c = m.classic;
  c.waitingForKey = true;
  c.pressedInWait = 0;
  c.keyReleased = -1;
  m.SetNotice(Notice::WaitingForKey);
  while (c.keyReleased < 0) {
    if (!WaitOneFrame(m)) {
      c.waitingForKey = false;
      // Abandoned, VX unchanged; a Reset starts afresh, and the label with it.
      if (m.restartPending) m.SetNotice(Notice::None);
      return;
    }
  }
  c.waitingForKey = false;
  VX(m) = std::uint8_t(c.keyReleased);
  m.SetNotice(Notice::None);
}

}  // namespace classic

}  // namespace pw
