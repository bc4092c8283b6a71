/*
 * Fills closed descriptors with /dev/null and remembers whether standard output was among them.
 * WriteStandardOutput then refuses, where a write to /dev/null would seem to succeed.
 */
#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace pw {
namespace {

bool standardOutputClosed = false;

}  // namespace

void FillClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) standardOutputClosed = true;
    // open takes the lowest free number, which is normally fd itself; otherwise it is moved there.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

bool StandardOutputWasClosed() { return standardOutputClosed; }

bool WriteStandardOutput(std::string_view text, std::string& why) {
  if (standardOutputClosed) {
    why = "standard output is closed";
    return false;
  }
  // The flush is part of the test, since buffered text may fail only then.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pw
