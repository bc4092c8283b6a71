#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void GetDelayTimerIntoReg(Machine& m) { (void)m; }
void SetDelayTimer(Machine& m) { (void)m; }
void SetSoundTimer(Machine& m) { (void)m; }

}  // namespace pw
