#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void ClearScreen(Machine& m) { (void)m; }
void DisableExtendedScreen(Machine& m) { (void)m; }
void EnableExtendedScreen(Machine& m) { (void)m; }

}  // namespace pw
