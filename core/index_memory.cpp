/*
 * Each body only discards its argument, so it neither pumps events nor changes Index, registers or
 * memory.
 */
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {

void LoadIndexWithConstant(Machine& m) { (void)m; }
void AddRegToIndex(Machine& m) { (void)m; }
void PointIndexToFont(Machine& m) { (void)m; }
void StoreBCD(Machine& m) { (void)m; }
void StoreRegsAtIndex(Machine& m) { (void)m; }
void LoadRegsFromIndex(Machine& m) { (void)m; }

}  // namespace pw
