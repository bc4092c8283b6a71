#include "core/described/interpret.h"

#include "common/text.h"

namespace pw::interpret_detail {

void FetchFault(Machine& m, std::int32_t pc) {
  m.faulted = true;
  m.RefreshMarks();
  m.faultMessage = "The program stopped: it ran past the end of memory (an instruction fetch at ";
  AppendHex(m.faultMessage, std::uint64_t(pc < 0 ? 0 : pc));
  m.faultMessage += ").";
}

}  // namespace pw::interpret_detail
