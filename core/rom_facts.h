// What the CHIP-8 database said of the ROM last loaded, and whether it chooses the machine
// (--machine auto, CPU > Machine > Automatic). Filled in at each load by frontend/auto_machine.cpp;
// the keys, the window's title, its colours and --state read it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/machine_rules.h"

namespace pw {

// Under auto, what chose the machine of a ROM the database does not know.
enum class Recognised : std::uint8_t {
  No,            // the database knows it, or auto is off
  Own,           // one of Pixelwren's own ROMs (roms/), by its hash
  Instructions,  // the instructions its code reaches (frontend/rom_recognition.h)
  Length,        // longer than any machine but XO-CHIP holds
  Start,         // the two-page variant's 1260 at 0x200
};

struct RomFacts {
  bool automatic = false;  // the ROM's hash chooses the machine at each load
  int userIpf = 0;         // --ipf: the user's instructions a frame, over the database's
  // No machine chosen by the user (no --machine, no CPU > Machine row): a ROM assembled from its
  // source runs under the machine its instructions need, as auto recognises it.
  bool sourceChoosesMachine = false;

  // The ROM last loaded.
  bool known = false;
  Recognised recognised = Recognised::No;
  int machineCodeAt = -1;  // the first COSMAC VIP machine-code call (0NNN) its code reaches, -1 for none
  // Under auto, the platforms it faulted on ("not an instruction of ...") and was run past, and
  // what the window's line says of it ("faulted as SUPER-CHIP: running it as XO-CHIP").
  int platformsPassed = 0;
  std::string fellBack;
  std::string title, authors, release;  // "" where not given
  std::string description;              // "Space Invaders (David Winter, 1996)"
  std::string platform;                 // the database's id of the platform it runs as; "" when unknown
  // The CHIP-8 key that each of the arrow keys, Z and X also drives (up, down, left, right, a, b),
  // -1 for none.
  std::array<std::int8_t, 6> controls{-1, -1, -1, -1, -1, -1};
  bool hasColours = false;               // the database gives its colours
  std::uint32_t foreground = 0, background = 0;  // 0xRRGGBB
  // XO-CHIP's two colours more, when the database gives four: plane 2 alone, and both planes.
  bool hasPlaneColours = false;
  std::uint32_t plane2 = 0, bothPlanes = 0;
};

}  // namespace pw
