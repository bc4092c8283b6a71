#include <cstdio>
#include <string>

#include "app/identify.h"
#include "app/options.h"
#include "app/standard_streams.h"
#include "common/text.h"
#include "common/temporary_files.h"
#ifdef PIXELWREN_WINDOW_PROGRAM
#include "app/window_program.h"
#endif

namespace {

// The help and the version: a write that fails (a full disk, a closed standard output) is status 1.
int Print(const std::string& text) {
  std::string why;
  if (pw::WriteStandardOutput(text, why)) return 0;
  std::fprintf(stderr, "pixelwren: cannot write to standard output: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  pw::FillClosedStandardDescriptors();
  pw::Options options;
  std::string error;
  if (!pw::ParseOptions(argc, argv, options, error)) {
    if (options.refusedStatus != 64) {  // a file it names could not be read
      std::fprintf(stderr, "pixelwren: %s\n", pw::PrintableText(error).c_str());
      return options.refusedStatus;
    }
    std::fprintf(stderr, "pixelwren: %s\nTry 'pixelwren --help'.\n", pw::PrintableText(error).c_str());
    return 64;
  }
  if (options.help) return Print(pw::UsageText());
  if (options.version) {
    return Print(std::string("pixelwren ") + PIXELWREN_VERSION + "\n" +
                 "Knows public ROMs from the community's CHIP-8 database (" + pw::romdb::kBuiltInRomDatabase.source +
                 "),\nCopyright 2023 The CHIP-8 database authors, MIT licence: " + PIXELWREN_ROM_DATA_LICENSE + "\n");
  }
  if (options.identify) {
    const pw::IdentifyResult r = pw::Identify(options.identifyRoms, pw::romdb::kBuiltInRomDatabase);
    std::fputs(r.err.c_str(), stderr);
    if (r.out.empty()) return r.status;
    return Print(r.out) == 0 ? r.status : 1;
  }
  if (options.headless) {
    pw::RemoveTemporariesOnSignals();
    return pw::RunHeadless(options);
  }
#if defined(PIXELWREN_WINDOW)
  return pw::RunWindow(argc, argv, options);
#elif defined(PIXELWREN_WINDOW_PROGRAM)
  return pw::StartWindowProgram(argv, PIXELWREN_WINDOW_PROGRAM);
#else
  std::fputs("pixelwren: this build has no window (PIXELWREN_GUI=OFF); run it with --headless\n", stderr);
  return 1;
#endif
}
