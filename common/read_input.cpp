#include "common/read_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pw {

namespace {

const char* Refusal(mode_t mode, Streams streams) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISREG(mode) || streams == Streams::ReadToTheEnd) return nullptr;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return "it is a pipe or socket, not a file";
  return "it is a device, not a file";
}

}  // namespace

int OpenInputFile(const std::string& path, std::string& error, Streams streams) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (const char* refusal = Refusal(st.st_mode, streams)) {
    error = refusal;
  } else {
    // A stream taken is read as it comes, waiting for its writer.
    if (!S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

FileRead ReadInputFile(const std::string& path, std::size_t maxBytes, Streams streams) {
  FileRead r;
  const int fd = OpenInputFile(path, r.error, streams);
  if (fd < 0) return r;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = std::strerror(errno);
  } else {
    if (S_ISREG(st.st_mode)) r.size = std::uint64_t(st.st_size);
    std::size_t n = 0;
    while (n < maxBytes) {
      // Grown as the bytes come (from the size the file says it has, and one byte more to see
      // its end), so that a small file never costs the bound's buffer.
      if (r.bytes.size() == n) {
        const std::size_t first = S_ISREG(st.st_mode) && r.size < maxBytes ? std::size_t(r.size) + 1 : 65536;
        r.bytes.resize(std::min(maxBytes, n == 0 ? first : n * 2));
      }
      const ssize_t got = ::read(fd, r.bytes.data() + n, r.bytes.size() - n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        r.error = std::strerror(errno);
        break;
      }
      if (got == 0) break;
      n += std::size_t(got);
    }
    r.bytes.resize(n);
    r.bytes.shrink_to_fit();  // a caller may keep many reads: only the bytes
    r.ok = r.error.empty();
    if (!r.ok) r.bytes.clear();
  }
  ::close(fd);
  return r;
}

}  // namespace pw
