// roms/legacyschip.ch8, our own check of SUPER-CHIP 1.1 as the HP48 ran it: on the legacySchip
// row all seven checks find the calculator's behaviour (V4..VA all 1, seven ticks on the screen);
// on the modern rows only those they share with it.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/machine_run.h"

namespace pw::test {
namespace {

TEST(LegacySchipRom, AllSevenChecksPassOnTheLegacyRowOnly) {
  const std::vector<std::uint8_t> rom = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/legacyschip.ch8");
  const struct {
    const char* machine;
    const char* results;  // V4..VA: the checks 1 to 7
  } cases[] = {
      {"legacySchip", "V4=1 V5=1 V6=1 V7=1 V8=1 V9=1 VA=1"},
      {"schip", "V4=0 V5=1 V6=0 V7=0 V8=0 V9=1 VA=0"},  // no display wait, whole rows, 16x16 in both modes
      {"xochip", "V4=0 V5=1 V6=0 V7=0 V8=0 V9=0 VA=0"},  // and sprites wrap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    ExpectRunState(RunOnMachine(rom, c.machine, {"--max-instructions", "400"}),
                   std::string(c.results) + " PC=0x2AA fault=none");  // at its end
  }
  // Auto knows it as one of Pixelwren's own, for the legacy row.
  ExpectRunState(RunOnMachine(rom, "auto", {"--max-instructions", "400"}), "machine=legacySchip V4=1 VA=1");
}

}  // namespace
}  // namespace pw::test
