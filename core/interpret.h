#pragma once

namespace pw {

struct Machine;

// Fetches the two bytes at ProgramCounter into the four nibbles and steps past them. Returns
// the instruction, high byte first, or -1 when the fetch would read past the end of memory
// (the machine is then stopped).
int getopcode(Machine& m);
// Executes one instruction: fetch, trace prefix, dispatch, trace name, handler, line end.
void Interpret(Machine& m);

}  // namespace pw
