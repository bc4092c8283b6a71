// A machine as a row of named rules: the instruction set, the memory, the timers, the keys, the
// pacing, and the seven rules by which the community's CHIP-8 database tells its platforms
// apart. Pixelwren's own machine is the first row; the classic machines are rows of the same
// type, so a further platform is one more row and a ROM's own overrides change a row rule by rule.
#pragma once
#include <cstdint>
#include <optional>
#include <iterator>
#include <string_view>

namespace pw {

inline constexpr int kLargestMemory = 0x10000;  // XO-CHIP's 64 KB

// Which instructions exist. The described set decodes by the first digit and some of the last
// two; the classic sets decode an instruction by all of its digits. XO-CHIP is SUPER-CHIP's set
// and more: the long load of I (four bytes), two bit planes, a sound pattern and its pitch.
// TwoPageChip8 is CHIP-8's set with the two-page variant's clear (0230).
enum class InstructionSet : std::uint8_t { Described, Chip8, SuperChip, XoChip, TwoPageChip8 };

struct MachineRules {
  std::string_view id;    // the name --machine takes and --state writes
  std::string_view name;  // what the window's title and menu call it
  std::string_view help;  // what --help says of it, after its id ('\n' between lines)

  InstructionSet instructions = InstructionSet::Described;
  // Memory: its size, and where the small digits (5 bytes each) and the big ones (10 bytes, 0
  // for none) lie. The described machine has 8 KB and one byte, the digits at 0x1000; no
  // machine has more than kLargestMemory.
  int memorySize = 0x2001;
  int fontAddress = 0x1000;
  int bigFontAddress = 0;
  // Timers: false, the described machine's (the run loop steps the delay timer to 1, the 17 ms
  // tick to 0, the sound timer is one tone of 5 ms a count); true, both count down once a
  // 60 Hz frame and the tone sounds while the sound timer is above 0.
  bool frameTimers = false;
  // Keys: false, a key delivers its slot number 1..16 and "no key" reads as 0; true, sixteen
  // keys with the values 0..F of their buttons' captions, any number held at once.
  bool hexKeys = false;
  // Pacing: 0, the described machine's passes (one instruction, then Speed pump calls); above
  // 0, frames of this many instructions at Speed 500, then a wait for the next 60 Hz frame.
  int instructionsPerFrame = 0;

  // The database's seven rules (platforms.json's "quirks"), each listed in kDatabaseRules below.
  bool shift = false;                  // 8XY6/8XYE shift VX in place (else VY into VX)
  bool memoryIncrementByX = false;     // FX55/FX65 leave I at I + X (else I + X + 1) ...
  bool memoryLeaveIUnchanged = false;  // ... or leave I as it was (this one wins)
  bool wrap = false;                   // sprites wrap around the edges (else clipped)
  bool jump = false;                   // BXNN jumps to XNN + VX (else BNNN to NNN + V0)
  bool vblank = false;                 // a drawing waits for the next frame
  bool logic = false;                  // 8XY1/8XY2/8XY3 set VF to 0

  // The screen's low-resolution mode: 64x32, or the COSMAC VIP two-page variant's 64x64 (its only
  // mode, shown with square pixels).
  int lowResHeight = 32;
  // SUPER-CHIP 1.1 as the HP48 ran it. Low resolution is a mode of the calculator's 128x64
  // pixels: a low-resolution pixel is 2x2 of them, each drawn on its own, and the scrolls move
  // calculator pixels (00CN N of them, 00FB/00FC 4) in both modes.
  bool calculatorPixels = false;
  bool vblankLowResOnly = false;   // the vblank rule holds in low resolution only
  bool tallLowResSprites = false;  // DXY0 in low resolution draws 16 rows of 8 pixels
  bool collisionRows = false;      // after a high-resolution DXYN, VF counts the rows that collided or ran off the bottom
  bool bigDigitsOnly = false;      // the big digits are 0 to 9 only: FX30 of A to F points past them

  // The screen's bit planes: one, or XO-CHIP's two (four colours, the planes chosen by FN01).
  int planes = 1;
  // The sound: one tone while a timer runs, or XO-CHIP's pattern of 128 one-bit samples played at
  // a pitch (F002, FX3A).
  bool soundPattern = false;
  // A word of the 0 group that is no instruction stops the machine as a call of COSMAC VIP machine
  // code (the frame-paced machines); the described machine skips every word it does not know.
  bool machineCodeFaults = false;
  // Whether the window's title and the debugger's status name the machine, and so a screenshot's
  // text and a ROM's size message: Pixelwren's own, the default, is the window it always was,
  // unnamed (its menu item says "Pixelwren's own"), and shows no ROM line unless auto chose it.
  bool named = true;
  // A ROM the database says is for a platform no row runs is run all the same when the user chose
  // this machine (Pixelwren's own runs whatever it is given); other machines refuse it.
  bool runsAnyProgram = false;

  bool FramePaced() const { return instructionsPerFrame > 0; }
  bool Described() const { return instructions == InstructionSet::Described; }
  bool XoChip() const { return instructions == InstructionSet::XoChip; }
  bool TallScreen() const { return lowResHeight == 64; }
  int ProgramSpace() const { return memorySize - 0x200; }  // the longest ROM
  std::string_view MenuName() const { return named ? name : "Pixelwren's own"; }
  bool operator==(const MachineRules&) const = default;
};

// The rules the database names, each once: its name there (platforms.json's "quirks", and the
// name a state file and the snapshot give it) and the field that holds it. The database's table,
// the state file, the snapshot and romdb's generator all take the rules from this list, in its
// order (romdb::Rule follows it).
struct DatabaseRule {
  std::string_view name;
  bool MachineRules::*field;
};
inline constexpr DatabaseRule kDatabaseRules[] = {
    {"shift", &MachineRules::shift},
    {"memoryIncrementByX", &MachineRules::memoryIncrementByX},
    {"memoryLeaveIUnchanged", &MachineRules::memoryLeaveIUnchanged},
    {"wrap", &MachineRules::wrap},
    {"jump", &MachineRules::jump},
    {"vblank", &MachineRules::vblank},
    {"logic", &MachineRules::logic},
};

// The rows: Pixelwren's machine (the default), then the classic ones.
inline constexpr MachineRules kPixelwrenMachine{
    .id = "pixelwren", .name = "Pixelwren", .help = "Pixelwren's own (the default)", .named = false, .runsAnyProgram = true};

inline constexpr MachineRules kChip8Machine{
    .id = "chip8",
    .name = "CHIP-8",
    .help = "CHIP-8 as the classic programs expect it: 4 KB, 60 Hz\ntimers, keys 0 to F, 15 instructions a frame",
    .instructions = InstructionSet::Chip8,
    .memorySize = 0x1000,
    .fontAddress = 0x050,
    .frameTimers = true,
    .hexKeys = true,
    .instructionsPerFrame = 15,
    .vblank = true,
    .logic = true,
    .machineCodeFaults = true,
};

inline constexpr MachineRules kSchipMachine{
    .id = "schip",
    .name = "SUPER-CHIP",
    .help = "SUPER-CHIP 1.1: as chip8 with the 128x64 mode, 16x16\nsprites, scrolling, 30 instructions a frame",
    .instructions = InstructionSet::SuperChip,
    .memorySize = 0x1000,
    .fontAddress = 0x050,
    .bigFontAddress = 0x0A0,
    .frameTimers = true,
    .hexKeys = true,
    .instructionsPerFrame = 30,
    .shift = true,
    .memoryLeaveIUnchanged = true,
    .jump = true,
    .machineCodeFaults = true,
};

// The CHIP-8 database's further platforms, as rows of the same rules: CHIP-8 without the display
// wait and VF reset of the original; CHIP-48 (64x32 only, with SUPER-CHIP's shift, jump and an I
// advanced by X); SUPER-CHIP 1.0 (1.1's instructions, FX55/FX65 advancing I by X).
constexpr MachineRules RowLike(MachineRules base, std::string_view id, std::string_view name,
                               std::string_view help) {
  base.id = id;
  base.name = name;
  base.help = help;
  return base;
}
inline constexpr MachineRules kModernChip8Machine = [] {
  MachineRules r = RowLike(kChip8Machine, "modernChip8", "Modern CHIP-8",
                              "chip8 without its display wait and VF reset, 12 a frame");
  r.instructionsPerFrame = 12;
  r.vblank = false;
  r.logic = false;
  return r;
}();
inline constexpr MachineRules kChip48Machine = [] {
  MachineRules r = RowLike(kChip8Machine, "chip48", "CHIP-48",
                              "chip8 with schip's shift and jump, FX55/FX65 advancing I\nby X, 30 instructions a frame");
  r.instructionsPerFrame = 30;
  r.vblank = false;
  r.logic = false;
  r.shift = true;
  r.memoryIncrementByX = true;
  r.jump = true;
  return r;
}();
inline constexpr MachineRules kSuperchip1Machine = [] {
  MachineRules r = RowLike(kSchipMachine, "superchip1", "SUPER-CHIP 1.0",
                              "SUPER-CHIP 1.0: schip with FX55/FX65 advancing I by X");
  r.memoryLeaveIUnchanged = false;
  r.memoryIncrementByX = true;
  return r;
}();

// SUPER-CHIP 1.1 on the HP48 calculator (the legacy SUPER-CHIP): the instructions of the schip
// row, and the calculator's screen as it is, with the display wait in low resolution.
inline constexpr MachineRules kLegacySchipMachine = [] {
  MachineRules r = RowLike(kSchipMachine, "legacySchip", "SUPER-CHIP 1.1 (HP48)",
                           "SUPER-CHIP 1.1 as the HP48 ran it: low resolution as 2x2\n"
                           "calculator pixels (scrolls by calculator pixels, a display\n"
                           "wait), VF counting rows in high resolution");
  r.vblank = true;
  r.vblankLowResOnly = true;
  r.calculatorPixels = true;
  r.tallLowResSprites = true;
  r.collisionRows = true;
  r.bigDigitsOnly = true;
  return r;
}();

// The COSMAC VIP's two-page CHIP-8 (VIPER, 1978): a 64x64 screen. Its programs begin with 1260,
// a jump over the variant's own routines at 0x200 to 0x25F, and may clear the screen by calling
// its routine at 0230 as well as by 00E0; the rest is the VIP's CHIP-8.
inline constexpr MachineRules kTwoPageChip8Machine = [] {
  MachineRules r = RowLike(kChip8Machine, "twoPageChip8", "Two-page CHIP-8 (64x64)",
                           "the COSMAC VIP's two-page CHIP-8: chip8 on a 64x64 screen\n"
                           "(programs that begin with 1260), 0230 clearing it");
  r.instructions = InstructionSet::TwoPageChip8;
  r.lowResHeight = 64;
  return r;
}();

// XO-CHIP: SUPER-CHIP's instructions and more in 64 KB (a ROM of up to 65,024 bytes), sixteen
// flag registers; VY shifted, I advanced by X + 1, sprites wrapped, BNNN by V0, no display wait
// and no VF reset; 100 instructions a frame unless a ROM asks for its own.
inline constexpr MachineRules kXoChipMachine{
    .id = "xochip",
    .name = "XO-CHIP",
    .help = "XO-CHIP: schip's instructions and more in 64 KB, two bit\nplanes (four colours), a sound pattern, 100 a frame",
    .instructions = InstructionSet::XoChip,
    .memorySize = kLargestMemory,
    .fontAddress = 0x050,
    .bigFontAddress = 0x0A0,
    .frameTimers = true,
    .hexKeys = true,
    .instructionsPerFrame = 100,
    .wrap = true,
    .planes = 2,
    .soundPattern = true,
    .machineCodeFaults = true,
};

inline constexpr MachineRules kMachines[] = {kPixelwrenMachine,   kChip8Machine,       kSchipMachine,
                                             kModernChip8Machine, kChip48Machine,      kSuperchip1Machine,
                                             kXoChipMachine,      kLegacySchipMachine, kTwoPageChip8Machine};

// CPU > Machine > Automatic, after the rows: the CHIP-8 database chooses the machine of each ROM.
inline constexpr std::size_t kAutomaticMachineRow = std::size(kMachines);

// The database's names of the platforms that run as one of the rows above under another name
// (--machine takes them too). A platform the database names is run by the row of its name or
// alias (DatabaseRow), so a further platform is a row, or an alias of one, here.
struct MachineAlias {
  std::string_view id;
  const MachineRules& rules;
};
inline constexpr MachineAlias kMachineAliases[] = {
    {"originalChip8", kChip8Machine}, {"hybridVIP", kChip8Machine}, {"superchip", kSchipMachine}};

// The row --machine names, by its id or an alias, if any.
inline std::optional<MachineRules> FindMachine(std::string_view id) {
  for (const MachineRules& r : kMachines) {
    if (r.id == id) return r;
  }
  for (const MachineAlias& a : kMachineAliases) {
    if (a.id == id) return a.rules;
  }
  return std::nullopt;
}
// The row that runs the database's platform of that name, if any: the rows but Pixelwren's own
// (no program of the database is written for it), by id or alias.
inline const MachineRules* DatabaseRow(std::string_view platformId) {
  for (const MachineRules& r : kMachines) {
    if (r.id == platformId && r.id != kPixelwrenMachine.id) return &r;
  }
  for (const MachineAlias& a : kMachineAliases) {
    if (a.id == platformId) return &a.rules;
  }
  return nullptr;
}

}  // namespace pw
