#include "tools/asm/source_file.h"

#include "tools/asm/text.h"

namespace pw::asm_ {

ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes, const char* limit, Streams streams) {
  ReadResult r;
  const std::string shown = Quote(path, 1000);
  // One byte more than the bound tells a file that fits from one that does not.
  const FileRead file = ReadInputFile(path, maxBytes + 1, streams);
  if (!file.ok) {
    r.error = Cat("cannot read ", shown, ": ", file.error);
    return r;
  }
  if (file.bytes.size() > maxBytes) {
    r.error = Cat(shown, " is larger than the ", std::to_string(maxBytes), " bytes ", limit);
    return r;
  }
  r.bytes.assign(file.bytes.begin(), file.bytes.end());
  r.ok = true;
  return r;
}

}  // namespace pw::asm_
