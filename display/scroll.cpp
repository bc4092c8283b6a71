#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void ScrollDown(Machine& m) { (void)m; }
void ScrollRight(Machine& m) { (void)m; }
void ScrollLeft(Machine& m) { (void)m; }

}  // namespace pw
