#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void DrawSprite(Machine& m) { (void)m; }

}  // namespace pw
