// The instruction trace in the Debug box, written in three steps around each dispatch.
#pragma once
#include <string_view>

namespace pw {

struct Machine;

void TracePrefix(Machine& m);                         // "200: 6 A 0 2 -> "
void TraceName(Machine& m, std::string_view name);    // "LoadRegWithConstant"
void TraceLineEnd(Machine& m);                        // CR LF, then the whole text selected

}  // namespace pw
