// The tests' own CHIP-8 database table (tests/data/rom_table_test.json, generated at build time
// like the program's): the rules probe tagged 1 to 9, each written for the platforms its row gives.
#pragma once
#include <cstdint>
#include <vector>

#include "romdb/rom_database.h"

namespace pw::test {

extern const romdb::RomDatabase kTestRomDatabase;

// A program whose registers and I tell the rules it ran under: V0 = 7 after an OR and V4 its VF,
// 0 where the logic rule holds (7 where it does not); V2 = 0x40 with VF = 1 where 8XY6 shifts VY
// (0x08 with VF = 0 where it shifts VX in place); I = 0x302, 0x301 or 0x300 after FX55 with X = 1
// (I + X + 1, I + X, I unchanged); it then loops at 0x216. `tag` (1 to 9) is in VE, and makes each
// probe's bytes, so its SHA-1, its own.
std::vector<std::uint8_t> RulesProbe(int tag);
// Three FX0As into V0, V1 and V2, then a loop at 0x206: the table gives its controls' keys
// (up 5, down 8, left 7, right 9, a 6, b 4).
std::vector<std::uint8_t> KeysProbe();
// The digit 0 drawn at the top left, then a loop at 0x206: the table gives its two colours
// (dark 0x102030, lit 0xF0E0D0).
std::vector<std::uint8_t> TwoColoursProbe();
// XO-CHIP's pixels of the values 1, 2 and 3 at (0, 0), (1, 0) and (2, 0), then a loop at 0x206:
// the table gives its four colours (background #101820, plane 1 #40c0ff, plane 2 #ff6040, both
// #f0f0a0).
std::vector<std::uint8_t> ColoursProbe();
// XO-CHIP's PLANE 1 between LD V0, 5 and LD V1, 6, then a loop at 0x208; VE = tag. Tag 1 is listed
// for superchip, megachip8 and xochip; tag 2 for superchip alone.
std::vector<std::uint8_t> FallbackProbe(int tag);
// LD V0, 1, then 0345, a call of COSMAC VIP machine code, then a loop at 0x204: listed for hybridVIP.
std::vector<std::uint8_t> MachineCodeProbe();

}  // namespace pw::test
