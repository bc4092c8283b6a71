#include <cstdio>

#include "app/options.h"

namespace pw {

int RunHeadless(const Options&) {
  std::fprintf(stderr, "pixelwren: the headless runner is not built yet\n");
  return 1;
}

}  // namespace pw
