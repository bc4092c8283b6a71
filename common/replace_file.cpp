/*
 * Puts bytes into a path by one of three routes that Write chooses: through descriptor 1 when the
 * path already is standard output, straight into a pipe or device, or into a temporary file that
 * Commit later renames over the target. Only the third route sets temporary_, and Commit and the
 * destructor go by it, so neither touches an output that was written directly. Failures come back
 * as false with a message, mostly built from errno.
 */
#include "common/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/file_identity.h"
#include "common/temporary_files.h"

namespace pw {
namespace {

bool Fail(const std::string& path, int errorNumber, std::string& error) {
  error = "cannot write '" + path + "': " + std::strerror(errorNumber);
  return false;
}

// One write may take only part of the bytes, so the loop drops what was taken and goes on. A call
// that takes nothing sets no errno, hence EIO for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

// The dot and the suffix add 8 bytes: where names may have 255, one of 250 becomes 258 and the
// short fixed name is used. Staying in the target's folder lets rename work within one file
// system.
int MakeTemporaryBeside(const std::filesystem::path& target, std::string& name, int& slot) {
  const SignalsHeld held;  // made and noted at once, so that a signal cannot leave it behind
  std::string base = target.filename().string();
  base.insert(0, 1, '.');
  base.append(".XXXXXX");
  name = (target.parent_path() / base).string();
  int fd = ::mkstemp(name.data());
  if (fd < 0 && errno == ENAMETOOLONG) {
    name = (target.parent_path() / ".pixelwren.XXXXXX").string();
    fd = ::mkstemp(name.data());
  }
  if (fd >= 0) slot = KeepTemporary(name);
  return fd;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  PendingFile file;
  return file.Write(path, bytes, error) && file.Commit(error);
}

PendingFile::~PendingFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporary(slot_);
}

bool PendingFile::Commit(std::string& error) {
  if (temporary_.empty()) return true;
  // After a failed rename temporary_ stays set, so the destructor still removes the file.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(path_, errno, error);
  temporary_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
  return true;
}

bool PendingFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
  path_ = path;
  const FileIdentity standardOutput = StandardOutputIdentity();
  if (standardOutput.known && IdentityOf(path, false) == standardOutput) {
    // Appended through the descriptor the shell gave, never truncated or replaced behind it.
    if (!WriteAll(STDOUT_FILENO, bytes)) return Fail(path, errno, error);
    return true;
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(path, EISDIR, error);
  if (exists && !S_ISREG(st.st_mode)) {
    // Without blocking, so that a named pipe with no reader is reported instead of waited on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENXIO) {
        error = "cannot write '" + path + "': no reader at the other end of the pipe";
        return false;
      }
      return Fail(path, errno, error);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(fd, bytes);
    // Saved before close, which may change errno; a failed write's reason wins over close's.
    const int writeError = errno;
    if (::close(fd) != 0 && written) return Fail(path, errno, error);
    return written || Fail(path, writeError, error);
  }
  // A file the user may not write is not replaced behind their back.
  if (exists && ::access(path.c_str(), W_OK) != 0) return Fail(path, errno, error);
  // The end of any symbolic links is replaced, so that a link stays a link.
  std::error_code ec;
  const std::filesystem::path target = exists ? std::filesystem::canonical(path, ec) : std::filesystem::path(path);
  if (ec) return Fail(path, ec.value(), error);
  std::string temporary;
  int slot = -1;
  const int fd = MakeTemporaryBeside(target, temporary, slot);
  if (fd < 0) return Fail(path, errno, error);
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp makes the file 0600, hence the fchmod; fsync runs here so that the bytes are down
  // before Commit renames.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    ForgetTemporary(slot);
    return Fail(path, failure, error);
  }
  temporary_ = temporary;
  slot_ = slot;
  target_ = target.string();
  return true;
}

}  // namespace pw
