#include "tests/support/rom_table.h"

#include <string>

#include "tests/support/program.h"

namespace pw::test {

std::vector<std::uint8_t> RulesProbe(int tag) {
  const std::string first = "LD VE, " + std::to_string(tag);
  return Asm({first, "LD V0, 5", "LD V1, 3", "LD VF, 7", "OR V0, V1", "LD V4, VF", "LD V2, 0x10", "LD V3, 0x81", "SHR V2, V3",
              "LD I, 0x300", "LD [I], V1", "stop: JP stop"});
}

}  // namespace pw::test

namespace pw::test {

std::vector<std::uint8_t> KeysProbe() { return Asm({"LD V0, K", "LD V1, K", "LD V2, K", "stop: JP stop"}); }

std::vector<std::uint8_t> TwoColoursProbe() { return Asm({"LD V0, 0", "LD F, V0", "DRW V0, V0, 5", "stop: JP stop"}); }

}  // namespace pw::test

namespace pw::test {

std::vector<std::uint8_t> ColoursProbe() {
  return Asm({"PLANE 3", "LD I, data", "DRW V0, V0, 1", "stop: JP stop", "data: DB 0xA0, 0x60"});
}

}  // namespace pw::test

namespace pw::test {

std::vector<std::uint8_t> FallbackProbe(int tag) {
  return Asm({"LD VE, " + std::to_string(tag), "LD V0, 5", "PLANE 1", "LD V1, 6", "end: JP end"});
}

std::vector<std::uint8_t> MachineCodeProbe() { return Asm({"LD V0, 1", "DB 0x03, 0x45", "end: JP end"}); }

}  // namespace pw::test
