// The instruction trace in the Debug box, written in three steps around each dispatch.
#pragma once
#include <string_view>

namespace pw {

struct Machine;

void TracePrefix(Machine& m);                         // "200: 6 A 0 2 -> "
void TraceName(Machine& m, std::string_view name);    // "LoadRegWithConstant"
void TraceLineEnd(Machine& m);                        // CR LF, then the whole text selected

// Steps that follow each other with no event between them, each pair as one append:
// the prefix and the name, and the whole line of an instruction that matches no row.
void TracePrefixAndName(Machine& m, std::string_view name);
void TraceLineWithoutName(Machine& m);

}  // namespace pw
