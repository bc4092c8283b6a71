#include "core/described/handlers.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

// The only screen instruction that pumps first (the dispatch table's column); Picture2 keeps the
// last scroll's picture.
void ClearScreen(Machine& m) {
  m.host.Picture1().Clear();
}

// A mode switch neither clears nor converts: the blocks on Picture1 stay, and the next
// sprite reads and paints them on the grid of the new mode.
void DisableExtendedScreen(Machine& m) { m.ExtendedScreen = false; }
void EnableExtendedScreen(Machine& m) { m.ExtendedScreen = true; }

}  // namespace pw
