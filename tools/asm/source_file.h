// Reading what the assembler is given: a source or a ROM, whole, within a bound.
#pragma once
#include <cstddef>
#include <string>

#include "common/read_input.h"

namespace pw::asm_ {

// Sources are small: the largest program fits in 65,024 bytes, and its text in a few MB.
constexpr std::size_t kMaxSourceBytes = 4u << 20;

struct ReadResult {
  bool ok = false;
  std::string bytes;
  std::string error;  // why not, as "cannot read 'PATH': ..." or "'PATH' is larger than ..."
};

// Every byte of the file, or why not: a folder, a read that fails part way, more than maxBytes
// (an endless device such as /dev/zero is read only that far). The tool's own inputs take a pipe
// or a terminal, read to its end; Pixelwren's (a symbol file) refuse them (`streams`, common/
// read_input.h). `limit` ends the message about a file too large ("that fit from 0x200 to 0xFFFF").
ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes, const char* limit,
                         Streams streams = Streams::ReadToTheEnd);

}  // namespace pw::asm_
