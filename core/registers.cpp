/*
 * Each of these seven handlers discards its machine reference and returns, leaving registers
 * untouched and making no pump call.
 */
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void LoadRegWithConstant(Machine& m) { (void)m; }
void AddConstantToReg(Machine& m) { (void)m; }
void LoadRegWithReg(Machine& m) { (void)m; }
void OrRegWithReg(Machine& m) { (void)m; }
void AndRegWithReg(Machine& m) { (void)m; }
void XorRegWithReg(Machine& m) { (void)m; }
void CreateRandomNumber(Machine& m) { (void)m; }

}  // namespace pw
