/*
 * Finds its own folder through the link /proc/self/exe and has execv replace the process with the
 * named program there, handing on argv unchanged.
 */
#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pw {

int StartWindowProgram(char** argv, const char* name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "pixelwren: cannot find the window program: %s\n", ec.message().c_str());
    return 1;
  }
  const std::string window = (self.parent_path() / name).string();
  ::execv(window.c_str(), argv);
  // Reached only when execv failed, since a successful one does not return.
  std::fprintf(stderr, "pixelwren: cannot start the window program '%s': %s\n", window.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace pw
