/*
 * Five instruction handlers that take the machine by reference and leave its state as it was.
 */
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void AddRegToReg(Machine& m) { (void)m; }
void SubRegFromReg(Machine& m) { (void)m; }
void ShiftRegRight(Machine& m) { (void)m; }
void RSubRegFromReg(Machine& m) { (void)m; }
void ShiftRegLeft(Machine& m) { (void)m; }

}  // namespace pw
