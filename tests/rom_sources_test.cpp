// The project's own ROMs: each built file in roms/ holds what its source assembles to.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tools/asm/assembler.h"

namespace pw::test {
namespace {

TEST(RomSources, EachBuiltRomIsWhatItsSourceAssemblesTo) {
  for (const std::string name : {"demo", "wrenball", "wrenball8", "wrenprism", "xosound", "legacyschip"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(PIXELWREN_SOURCE_DIR) + "/roms/" + name;
    const std::string source = ReadAll(path + ".asm");
    const std::vector<std::uint8_t> built = ReadBytes(path + ".ch8");
    ASSERT_FALSE(source.empty());
    std::vector<std::uint8_t> assembled;
    try {
      assembled = asm_::Assemble(source);
    } catch (const asm_::AssemblyError& e) {
      FAIL() << e.what();
    }
    EXPECT_EQ(assembled, built)
        << "rebuild it: pixelwren-asm roms/" << name << ".asm roms/" << name << ".ch8";
  }
}

}  // namespace
}  // namespace pw::test
