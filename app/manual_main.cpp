// pixelwren-manual VERSION DOCS PAGE COMPLETION: writes pixelwren's manual page to PAGE and its
// bash completion to COMPLETION, both from the option table (DOCS: the installed README's folder);
// run by the build, not installed.
#include <cstdio>
#include <string>

#include "app/manual.h"
#include "app/options.h"
#include "common/replace_file.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: pixelwren-manual VERSION DOCS PAGE COMPLETION\n", stderr);
    return 64;
  }
  std::string page, error;
  const bool ok = pw::ManPage(pw::OptionTable(), argv[1], argv[2], page, error) &&
                  pw::ReplaceFile(argv[3], page, error) &&
                  pw::ReplaceFile(argv[4], pw::BashCompletion(pw::OptionTable()), error);
  if (!ok) {
    std::fprintf(stderr, "pixelwren-manual: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
