#include <cstdio>
#include <string>

#include "app/identify.h"
#include "app/options.h"
#ifdef PIXELWREN_WINDOW_PROGRAM
#include "app/window_program.h"
#endif

int main(int argc, char** argv) {
  pw::Options options;
  std::string error;
  if (!pw::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "pixelwren: %s\nTry 'pixelwren --help'.\n", error.c_str());
    return 64;
  }
  if (options.help) {
    std::fputs(pw::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("pixelwren %s\n"
                "Knows public ROMs from the community's CHIP-8 database (%s),\n"
                "Copyright 2023 The CHIP-8 database authors, MIT licence: %s\n",
                PIXELWREN_VERSION, pw::romdb::kBuiltInRomDatabase.source, PIXELWREN_ROM_DATA_LICENSE);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (options.identify) {
    const pw::IdentifyResult r = pw::Identify(options.identifyRoms, pw::romdb::kBuiltInRomDatabase);
    std::fputs(r.err.c_str(), stderr);
    if (std::fputs(r.out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::perror("pixelwren: standard output");
      return 1;
    }
    return r.status;
  }
  if (options.headless) return pw::RunHeadless(options);
#if defined(PIXELWREN_WINDOW)
  return pw::RunWindow(argc, argv, options);
#elif defined(PIXELWREN_WINDOW_PROGRAM)
  return pw::StartWindowProgram(argv, PIXELWREN_WINDOW_PROGRAM);
#else
  std::fputs("pixelwren: this build has no window (PIXELWREN_GUI=OFF); run it with --headless\n", stderr);
  return 1;
#endif
}
