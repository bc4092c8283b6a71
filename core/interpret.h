#pragma once

namespace pw {

struct Machine;

// Fetches the two bytes at ProgramCounter into the four nibbles and steps past them.
// Returns false when the fetch would read past the end of memory (the machine is stopped).
bool getopcode(Machine& m);
// Executes one instruction: fetch, trace prefix, dispatch, trace name, handler, line end.
void Interpret(Machine& m);

}  // namespace pw
