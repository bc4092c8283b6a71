// Writing a whole file the careful way: a regular file (or a name not there yet) is written to a
// temporary file beside it that is renamed over it only once every byte is on the disk, so that a
// failed write leaves the file as it was; what is not a regular file (a terminal, a pipe, a device)
// is written directly, and the file standard output already is gets the bytes through it.
#pragma once
#include <string>
#include <string_view>

namespace pw {

// False with the reason ("cannot write 'PATH': No space left on device") when the bytes could not
// all be written; the target is then as it was (a temporary file is removed again).
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace pw
