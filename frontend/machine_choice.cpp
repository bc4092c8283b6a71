#include "frontend/machine_choice.h"

#include <algorithm>
#include <string>

#include "common/keypad.h"
#include "core/machine.h"
#include "host/host.h"
#include "core/startup.h"
#include "frontend/classic_keys.h"
#include "frontend/laptop_keys.h"
#include "frontend/rom_size.h"

namespace pw {

void BindDefaultKeys(Machine& m) {
  if (m.rules.hexKeys) {
    const std::array<std::uint8_t, 16> keys = HexKeyBinding(m.classic.laptopLayout);
    for (int slot = 1; slot <= 16; ++slot) m.KeyMap[std::size_t(slot)] = keys[std::size_t(SlotValue(slot))];
  } else if (m.classic.laptopLayout) {
    BindLaptopKeys(m);
  } else {
    m.KeyMap = DefaultKeyMap;
  }
  for (std::size_t i = 0; i < kKeypad.size(); ++i) m.host.SetCommand1Caption(int(i), kKeypad[i].caption);
}

void ChooseMachine(Machine& m, const MachineRules& rules) {
  const bool keysChange = rules.hexKeys != m.rules.hexKeys;
  m.rules = rules;
  m.classic.keysHeld = 0;
  if (keysChange) BindDefaultKeys(m);
  m.host.ShowMachine(rules);
}

void SwitchMachine(Machine& m, const MachineRules& rules) {
  // The same machine again keeps its rules as they are (an --ipf of the command line, say).
  if (rules.id != m.rules.id) ChooseMachine(m, rules);
  const std::string tooLong = RomTooLong(m.rules, "", m.romBytes.size(), m.romBytes.size());
  if (!tooLong.empty()) {
    m.host.MessageBox(tooLong, "Pixelwren");
    m.romBytes.clear();
  }
  // The frame-paced machines' Reset builds memory itself; Pixelwren's keeps what it finds.
  m.Memory.fill(0);
  std::copy(m.romBytes.begin(), m.romBytes.end(), m.Memory.begin() + kProgramStart);
  Reset(m);
}

}  // namespace pw
