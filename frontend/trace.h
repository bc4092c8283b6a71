// The instruction trace in the Debug box. A line is written in three steps around the dispatch:
// the prefix ("200: 6 A 0 2 -> "), the handler's name before it runs, the line end after it.
// The prefix and the name follow each other with no event between them, so they are one append.
#pragma once
#include <string_view>

namespace pw {

struct Machine;

void TracePrefixAndName(Machine& m, std::string_view name);  // "200: 6 A 0 2 -> LoadRegWithConstant"
void TraceLineEnd(Machine& m);                               // CR LF, then the whole text selected
// The whole line of an instruction that matches no row: "206: 0 0 0 0 -> " and CR LF.
void TraceLineWithoutName(Machine& m);

}  // namespace pw
