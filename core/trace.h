// The instruction trace in the Debug box (core/trace.cpp), for every machine. A line is written
// in three steps around the dispatch: the prefix ("200: 6 A 0 2 -> "), the handler's name before
// it runs, the line end after it. The prefix and the name follow each other with no event
// between them, so they are one append.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pw {

struct Machine;

// "200: 6 A 0 2 -> LoadRegWithConstant", with the trace name of dispatch row `row` of the
// described machine's table
void TracePrefixAndName(Machine& m, std::uint8_t row);
// A trace line's prefix and a name, as TracePrefixAndName writes them for a row of the described
// machine's table.
void TracePrefixAndText(Machine& m, const char* name, std::size_t size);
void TraceLineEnd(Machine& m);                               // CR LF, then the whole text selected
// The whole line of an instruction that matches no row: "206: 0 0 0 0 -> " and CR LF.
void TraceLineWithoutName(Machine& m);
// The last line's end and then the next line, as TraceLineEnd and then TracePrefixAndName (or
// TraceLineWithoutName for kNoRow) write them, in one call: for a box where the line end and
// kTraceLineRoom characters more fit in its common case (TextBox::FitsLineEndAnd), so that
// nothing can come between the two.
inline constexpr std::size_t kTraceLineRoom = 80;
void TraceLineEndAndLine(Machine& m, std::uint8_t row);

}  // namespace pw
