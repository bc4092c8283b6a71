// The one reader of every file the programs are given to read: ROMs, states, scripts, symbol
// files, the assembler's sources. It opens without blocking, so that a named pipe with no
// writer (or a device that waits) can never hold the program in open() where no signal ends it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

// The result of reading a file: its first bytes (at most the limit asked for), or why not.
struct FileRead {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;       // the reason, when !ok
  std::uint64_t size = 0;  // the file's whole size when it is a regular file, else 0
  bool assembled = false;  // the bytes were assembled from a program's source (an Octo .8o)
};

// What is done with a file that is not a regular file nor a folder (a pipe, a socket, a
// terminal, a device). Pixelwren refuses it; the assembler reads its source from a pipe or a
// terminal to its end, as documented for it.
enum class Streams : std::uint8_t { Refused, ReadToTheEnd };

// Reads at most maxBytes from the start of the file. A folder is refused ("it is a folder, not
// a file"), and so, unless `streams` says otherwise, is a pipe or socket ("it is a pipe or
// socket, not a file") and a device ("it is a device, not a file").
FileRead ReadInputFile(const std::string& path, std::size_t maxBytes, Streams streams = Streams::Refused);
// The same file opened to be read as it goes (a script read a line at a time), by the same
// checks: its descriptor, or -1 with why in `error`. The caller closes it.
int OpenInputFile(const std::string& path, std::string& error, Streams streams = Streams::Refused);

}  // namespace pw
