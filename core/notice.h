// What the window's label says of the machine, as the machine's state: nothing, a wait for a key
// (FX0A), or the end of the program by 00FD. The words are the front end's (frontend/machine_words.h).
#pragma once
#include <cstdint>

namespace pw {

enum class Notice : std::uint8_t { None, WaitingForKey, EndedBy00FD };

}  // namespace pw
