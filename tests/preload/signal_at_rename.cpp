// Preloaded into pixelwren by a test: the first rename() of the process succeeds and then raises
// SIGTERM, so that the signal arrives exactly between the first rename of a commit and the next.
#include <dlfcn.h>

#include <csignal>

extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  static bool raised = false;
  const int result = real(from, to);
  if (!raised) {
    raised = true;
    std::raise(SIGTERM);
  }
  return result;
}
