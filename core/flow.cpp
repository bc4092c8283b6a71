/*
 * The jump, call, return and skip handlers defined here leave the machine untouched:
 * ProgramCounter and the stack keep their values, and none pumps.
 */
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void JumpToAddress(Machine& m) { (void)m; }
void JumpToSub(Machine& m) { (void)m; }
void ReturnFromSub(Machine& m) { (void)m; }
void JumpToAddressPlusReg0(Machine& m) { (void)m; }
void SkipIfRegEqual(Machine& m) { (void)m; }
void SkipIfRegNotEqual(Machine& m) { (void)m; }
void SkipIfRegEqualReg(Machine& m) { (void)m; }
void SkipIfRegNotEqualReg(Machine& m) { (void)m; }

}  // namespace pw
