#pragma once
#include <cstddef>
#include <string>

#include "host/host.h"

namespace pw {

// Reads at most maxBytes from the start of a file. Opens without blocking, so a named pipe
// with no writer cannot hang the program; folders, pipes and sockets are refused with a reason.
FileRead ReadFileBytes(const std::string& path, std::size_t maxBytes);

}  // namespace pw
