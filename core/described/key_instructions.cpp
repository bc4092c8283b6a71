#include "core/described/handlers.h"
#include "core/machine.h"
#include "core/operands.h"
#include "host/host.h"

namespace pw {

void SkipIfKeyPressed(Machine& m) {
  if (VX(m) == m.KeyPressed) m.ProgramCounter += 2;
}

void SkipIfKeyNotPressed(Machine& m) {
  if (VX(m) != m.KeyPressed) m.ProgramCounter += 2;
}

void WaitForKeyPress(Machine& m) {
  // A key already held counts only when its next key-down (key repeat) arrives.
  m.KeyPressed = 0;
  m.SetNotice(Notice::WaitingForKey);
  while (m.KeyPressed == 0) {
    if (!m.Pump(PumpKind::Wait)) return;  // abandoned: VX unchanged, the label stays
  }
  VX(m) = std::uint8_t(m.KeyPressed);
  m.SetNotice(Notice::None);
}

}  // namespace pw
