/*
 * Reads a whole file into memory through one descriptor, asking for at most one byte beyond the
 * bound so that even an endless input ends. Each failure returns with ok false, bytes empty and
 * the reason in error.
 */
#include "tools/asm/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/asm/text.h"

namespace pw::asm_ {

ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes, const char* limit) {
  ReadResult r;
  const std::string shown = Quote(path, 1000);
  const auto fail = [&](const char* reason) {
    r.bytes.clear();
    r.error = Cat("cannot read ", shown, ": ", reason);
    return r;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // errno is saved before close can change it. st starts zeroed, so a failed fstat isn't
    // mistaken for a folder.
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return fail(e == EISDIR ? "it is a folder, not a file" : std::strerror(e));
  }
  // One byte more than the bound tells a file that fits from one that does not.
  r.bytes.resize(maxBytes + 1);
  std::size_t n = 0;
  int failure = 0;
  while (n < r.bytes.size()) {
    const ssize_t got = ::read(fd, r.bytes.data() + n, r.bytes.size() - n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno;
    // A read may return less than was asked, as pipes often do, so only an error or 0, the end,
    // stops the loop early.
    if (got <= 0) break;
    n += std::size_t(got);
  }
  ::close(fd);
  if (failure != 0) return fail(std::strerror(failure));
  if (n > maxBytes) {
    r.bytes.clear();
    r.error = Cat(shown, " is larger than the ", std::to_string(maxBytes), " bytes ", limit);
    return r;
  }
  r.bytes.resize(n);
  r.ok = true;
  return r;
}

}  // namespace pw::asm_
