#include "host/host.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

// Opens without blocking, so a named pipe with no writer cannot hang the program; folders,
// pipes and sockets are refused with a reason.
FileRead Host::ReadFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.error = std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = std::strerror(errno);
    ::close(fd);
    return r;
  }
  if (S_ISDIR(st.st_mode)) {
    r.error = "it is a folder, not a file";
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    r.error = "it is a pipe or socket, not a file";
  } else {
    if (S_ISREG(st.st_mode)) r.size = std::uint64_t(st.st_size);
    r.bytes.resize(maxBytes);
    std::size_t n = 0;
    while (n < maxBytes) {
      const ssize_t got = ::read(fd, r.bytes.data() + n, maxBytes - n);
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
