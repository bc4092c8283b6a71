// The CHIP-8 database at each ROM load: what it says of the ROM (its title, the keys of its
// controls, its colours), and, under --machine auto (CPU > Machine > Automatic), the machine it
// chooses: the row of the first platform the database lists that Pixelwren runs, the ROM's own
// instructions a frame (else the platform's) and its own rule settings. A ROM the database does
// not know runs as what it holds says (frontend/rom_recognition.h), and the window says so.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/machine_rules.h"
#include "core/rom_facts.h"
#include "romdb/rom_choice.h"

namespace pw {

struct Machine;

// The database looked in: the built-in one, or (nullptr restores it) the tests' own.
void UseRomDatabase(const romdb::RomDatabase* db);
const romdb::RomDatabase& RomDatabaseInUse();

// The row a platform of the database runs as; nullptr for one Pixelwren does not run.
const MachineRules* RowOfPlatform(romdb::Platform p);
// A known, runnable ROM's rules: its platform's row with its instructions a frame and its seven rules.
MachineRules RulesFor(const romdb::RomChoice& c);

// What a load will do, decided before anything changes.
struct RomPlan {
  romdb::RomChoice choice;
  int passOver = 0;                   // the database's runnable platforms passed over (faulted on)
  std::string refusal;                // not "": the ROM is refused with this message
  std::optional<MachineRules> rules;  // under auto: the machine it runs under
  Recognised recognised = Recognised::No;  // under auto, for a ROM the database does not know: why that machine
  int machineCodeAt = -1;             // its first call of COSMAC VIP machine code on that machine, -1 for none
  std::string notice;                 // not "": said at the load (such a call)
};
// `assembled`: the bytes were assembled from a source, which, when the user chose no machine
// (RomFacts::sourceChoosesMachine), runs on the machine auto recognises for it.
RomPlan PlanRom(const Machine& m, const std::string& path, std::span<const std::uint8_t> bytes, int passOver = 0,
                bool assembled = false);
// Carries the plan out: the facts kept, the machine chosen (under auto), the window told.
void TakePlan(Machine& m, const RomPlan& plan);
// After a fault, under auto: a known ROM that met a word that is no instruction of its platform
// runs again on the next platform the database lists that Pixelwren runs, saying so. False when
// there is none (the fault stands).
bool TryNextPlatform(Machine& m);

// --machine: a row's id or alias, or auto; `ipf`
// above 0 is the user's instructions a frame for a frame-paced machine.
void StartMachine(Machine& m, const std::string& machine, int ipf);
// CPU > Machine > Automatic: auto from now on, over the ROM last loaded (its machine chosen
// afresh, then a Reset).
void SwitchToAutomatic(Machine& m);
// CPU > Machine > a row: auto no more, then SwitchMachine.
void SwitchToRow(Machine& m, const MachineRules& rules);
// The window's line for the ROM: its title where known ("Space Invaders (David Winter, 1996)",
// and what a fault made of it), under auto "unknown ROM: runs as CHIP-8 (from its instructions)"
// where not (or "Pixelwren's own ROM: runs as XO-CHIP"), "" for nothing to say (Pixelwren's own
// machine chosen by the user).
std::string RomLine(const Machine& m);
// The screen is shown in the ROM's two colours (the window's and --screenshot's): under auto, for a
// ROM the database gives them for; XO-CHIP paints its four itself (core/classic/xochip_screen.cpp).
bool ScreenInRomColours(const Machine& m);

}  // namespace pw
