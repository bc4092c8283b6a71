#include "frontend/state_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/replace_file.h"
#include "core/classic/handlers.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "core/state_fields.h"
#include "frontend/auto_machine.h"
#include "frontend/machine_choice.h"
#include "frontend/machine_words.h"
#include "host/host.h"

namespace pw {
namespace {

constexpr char kMagic[8] = {'P', 'W', 'S', 'T', 'A', 'T', 'E', '\n'};
constexpr std::size_t kHeader = 8 + 4 + 4 + 4;
constexpr std::size_t kMaxFaultMessage = 4096;
constexpr std::size_t kMaxRom = 1 << 16;  // longer than a ROM of any machine

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

struct Writer {
  std::vector<std::uint8_t> out;
  void U(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  }
  // Grown, then copied into: GCC 12 warns falsely (array-bounds) of an insert of a few bytes.
  void Bytes(std::span<const std::uint8_t> b) {
    if (b.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + b.size());
    std::memcpy(out.data() + at, b.data(), b.size());
  }
};

struct Reader {
  std::span<const std::uint8_t> in;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t U(int bytes) {
    if (in.size() - at < std::size_t(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(in[at + std::size_t(i)]) << (8 * i);
    at += std::size_t(bytes);
    return v;
  }
  std::int64_t S(int bytes) {  // two's complement of that width
    const std::uint64_t v = U(bytes);
    const int shift = 64 - 8 * bytes;
    return std::int64_t(v << shift) >> shift;
  }
  void Bytes(std::span<std::uint8_t> b) {
    if (in.size() - at < b.size()) {
      ok = false;
      return;
    }
    if (b.empty()) return;  // an empty ROM: no bytes, and no place to copy them to
    std::memcpy(b.data(), in.data() + at, b.size());
    at += b.size();
  }
  bool Flag() {
    const std::uint64_t v = U(1);
    if (v > 1) ok = false;
    return v == 1;
  }
};

// The machine's state as a state file holds it, through the one list of its fields
// (VisitMachineState): each number little-endian in its own width, a flag a byte; the stack's
// entries `stackBytes` wide (read back as signed numbers with `stackSigned`).
template <class T>
constexpr bool kIsSpan = false;
template <class T>
constexpr bool kIsSpan<std::span<T>> = true;

struct FieldWriter {
  Writer& p;
  int stackBytes;
  template <class T>
  void operator()(std::string_view, const T& v) {
    if constexpr (kIsSpan<T>) {
      p.Bytes(v);
    } else if constexpr (std::is_same_v<T, bool>) {
      p.U(v ? 1 : 0, 1);
    } else if constexpr (std::is_integral_v<T>) {
      p.U(std::uint64_t(std::make_unsigned_t<T>(v)), int(sizeof(T)));
    } else {
      const int width = sizeof v[0] > 1 ? stackBytes : 1;
      for (const auto e : v) p.U(std::uint64_t(std::make_unsigned_t<std::decay_t<decltype(e)>>(e)), width);
    }
  }
};

struct FieldReader {
  Reader& r;
  int stackBytes;
  bool stackSigned;
  template <class T>
  void operator()(std::string_view, T& v) {
    if constexpr (kIsSpan<T>) {
      r.Bytes(v);
    } else if constexpr (std::is_same_v<T, bool>) {
      v = r.Flag();
    } else if constexpr (std::is_integral_v<T>) {
      v = T(std::is_signed_v<T> ? std::uint64_t(r.S(int(sizeof(T)))) : r.U(int(sizeof(T))));
    } else if constexpr (sizeof(typename T::value_type) == 1) {
      r.Bytes(v);
    } else {
      for (auto& e : v) {
        e = typename T::value_type(stackSigned ? std::uint64_t(r.S(stackBytes)) : r.U(stackBytes));
      }
    }
  }
};

// The rules as a state holds them: the pace, then the rules of kDatabaseRules a byte each (a
// ROM's overrides change them), from version 5 on after their count, so that a rule added to the
// list (at its end) leaves the states written before it readable: a rule a state does not hold is
// the row's. States of versions 2 to 4 hold the first seven, without a count.
constexpr std::size_t kRulesBeforeVersion5 = 7;
static_assert(std::size(kDatabaseRules) >= kRulesBeforeVersion5 && std::size(kDatabaseRules) < 256);
void WriteRules(Writer& p, const MachineRules& r) {
  p.U(std::uint32_t(r.instructionsPerFrame), 4);
  p.U(std::size(kDatabaseRules), 1);
  for (const DatabaseRule& rule : kDatabaseRules) p.U(r.*rule.field, 1);
}
void ReadRules(Reader& r, MachineRules& rules, const MachineRules& row, bool counted) {
  rules = row;
  rules.instructionsPerFrame = int(r.U(4));
  const std::size_t count = counted ? std::size_t(r.U(1)) : kRulesBeforeVersion5;
  if (count > std::size(kDatabaseRules)) r.ok = false;  // a rule this program does not know
  for (std::size_t i = 0; r.ok && i < count; ++i) rules.*kDatabaseRules[i].field = r.Flag();
}

// The screen in runs of one colour: mostly a few runs a row.
void WriteScreen(Writer& p, const Surface& screen) {
  p.U(std::uint32_t(screen.width()), 2);
  p.U(std::uint32_t(screen.height()), 2);
  std::vector<std::pair<Colour, std::uint32_t>> runs;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const Colour c = screen.ReadPixel(x, y);
      if (!runs.empty() && runs.back().first == c) {
        ++runs.back().second;
      } else {
        runs.push_back({c, 1});
      }
    }
  }
  p.U(runs.size(), 4);
  for (const auto& [colour, length] : runs) {
    p.U(colour, 4);
    p.U(length, 4);
  }
}

// What every layout holds after the machine's state: the address and word of the instruction
// under way, the fault mark and its message.
void ReadRun(Reader& r, SavedState& out) {
  out.instructionAddress = std::int32_t(r.S(4));
  out.opcode = std::uint16_t(r.U(2));
  out.faulted = r.Flag();
  const std::uint64_t messageLength = r.U(4);
  if (messageLength > kMaxFaultMessage) r.ok = false;
  out.faultMessage.assign(r.ok ? std::size_t(messageLength) : 0, '\0');
  r.Bytes({reinterpret_cast<std::uint8_t*>(out.faultMessage.data()), out.faultMessage.size()});
}

// A screen of planes: its pixels, each of them and the planes selected at most 3.
void ReadPlanes(Reader& r, ClassicState& c) {
  std::array<std::uint8_t, kPlanesWidth * kPlanesHeight> pixels{};
  r.Bytes(pixels);
  c.screen = PlanesFromBytes(pixels);
  bool sound = c.planes <= 3;
  for (const std::uint8_t p : pixels) sound = sound && p <= 3;
  if (!sound) r.ok = false;
}

// Picture1 in runs of one colour; false when they do not fill it.
bool ReadScreenRuns(Reader& r, SavedState& out) {
  const std::uint64_t width = r.U(2), height = r.U(2), runs = r.U(4);
  if (width != std::uint64_t(kSurfaceWidth) || height != std::uint64_t(kSurfaceHeight) || runs > width * height) {
    r.ok = false;
  }
  out.screen.clear();
  for (std::uint64_t i = 0; r.ok && i < runs; ++i) {
    const std::uint64_t colour = r.U(4), n = r.U(4);
    if (colour > 0xFFFFFF || n == 0 || n > width * height - out.screen.size()) {
      r.ok = false;
      break;
    }
    out.screen.insert(out.screen.end(), std::size_t(n), Colour(colour));
  }
  return out.screen.size() == width * height;
}

// The ROM last loaded: u32 length, its bytes.
void ReadRom(Reader& r, SavedState& out, std::uint64_t longest) {
  const std::uint64_t romSize = r.U(4);
  if (romSize > longest) r.ok = false;
  out.romBytes.assign(r.ok ? std::size_t(romSize) : 0, 0);
  r.Bytes(out.romBytes);
}

// The state of any row, as this program writes it (kind 3).
void ReadRowState(Reader& r, SavedState& out, std::int32_t& memory, bool& screenWhole) {
  std::string id(std::size_t(r.U(1)), '\0');
  r.Bytes({reinterpret_cast<std::uint8_t*>(id.data()), id.size()});
  const MachineRules* row = nullptr;
  for (const MachineRules& candidate : kMachines) {
    if (candidate.id == id) row = &candidate;
  }
  if (row == nullptr) {
    r.ok = false;
    return;
  }
  ReadRules(r, out.rules, *row, true);
  // A frame-paced row's pace; Pixelwren's own machine has none, and no rule of its row changes.
  const int ipf = out.rules.instructionsPerFrame;
  if (row->FramePaced() ? ipf < 1 || ipf > 100000 : out.rules != *row) r.ok = false;
  out.kind = row->planes > 1 ? kXoChipStateKind : row->FramePaced() ? kFramePacedStateKind : kStateMachineKind;
  memory = std::int32_t(HeldMemory(*row));
  VisitMachineState(out.state, std::size_t(memory), FieldReader{r, 4, true});
  ReadRun(r, out);
  ClassicState& c = out.classic;
  r.Bytes(c.flags);
  c.exited = r.Flag();
  c.planes = std::uint8_t(r.U(1));
  c.pitch = std::uint8_t(r.U(1));
  r.Bytes(c.pattern);
  if (row->planes > 1) {
    ReadPlanes(r, c);
  } else {
    screenWhole = ReadScreenRuns(r, out);
  }
  ReadRom(r, out, kMaxRom);
  out.randomPosition = r.U(8);
}

// The layouts of versions 1 to 4, by kind (state_file.h).
void ReadEarlierState(Reader& r, std::uint64_t version, std::uint64_t kind, SavedState& out, std::int32_t& memory,
                      bool& screenWhole) {
  MachineState& s = out.state;
  out.kind = std::uint32_t(kind);
  const bool xo = kind == kXoChipStateKind;
  memory = xo ? kLargestMemory : kMemorySize;
  // Pixelwren's own machine's entries are signed; the classic machines' are addresses, and XO-CHIP's
  // (from version 4 on) four bytes wide, to hold 0x10000.
  const bool wideStack = xo && version >= kWideStackVersion;
  VisitMachineState(s, std::size_t(memory), FieldReader{r, wideStack ? 4 : 2, kind == kStateMachineKind});
  ReadRun(r, out);
  if (xo) {
    ClassicState& c = out.classic;
    ReadRules(r, out.rules, kXoChipMachine, false);
    r.Bytes(c.flags);
    c.planes = std::uint8_t(r.U(1));
    c.pitch = std::uint8_t(r.U(1));
    r.Bytes(c.pattern);
    ReadPlanes(r, c);
    c.exited = r.Flag();
    ReadRom(r, out, std::uint64_t(kLargestRom));
    const int ipf = out.rules.instructionsPerFrame;
    if (ipf < 1 || ipf > 100000) r.ok = false;
  } else {
    if (kind == kFramePacedStateKind) {
      // The row must be a frame-paced machine of this program other than XO-CHIP.
      std::string id(std::size_t(r.U(1)), '\0');
      r.Bytes({reinterpret_cast<std::uint8_t*>(id.data()), id.size()});
      const MachineRules* row = nullptr;
      for (const MachineRules& candidate : kMachines) {
        if (candidate.id == id && candidate.FramePaced() && candidate.planes == 1) row = &candidate;
      }
      if (row == nullptr) {
        r.ok = false;
      } else {
        ReadRules(r, out.rules, *row, false);
        r.Bytes(out.classic.flags);
        out.classic.exited = r.Flag();
        const int ipf = out.rules.instructionsPerFrame;
        if (ipf < 1 || ipf > 100000) r.ok = false;
      }
    }
    screenWhole = ReadScreenRuns(r, out);
    // The ROM last loaded, from version 2 on; a state of version 1 holds none.
    out.romBytes.clear();
    if (version >= 2) ReadRom(r, out, kMaxRom);
  }
  out.randomPosition.reset();
  if (version >= 3) out.randomPosition = r.U(8);
}

}  // namespace

std::vector<std::uint8_t> EncodeState(const Machine& m, bool abandoned) {
  Writer p;
  MachineState s = m;
  if (abandoned) s.ProgramCounter = m.InstructionAddress;
  // The row by its id, and its pace and rules as they ran (a ROM's overrides, --ipf).
  p.U(m.rules.id.size(), 1);
  p.Bytes({reinterpret_cast<const std::uint8_t*>(m.rules.id.data()), m.rules.id.size()});
  WriteRules(p, m.rules);
  VisitMachineState(std::as_const(s), HeldMemory(m.rules), FieldWriter{p, 4});
  p.U(std::uint32_t(m.InstructionAddress), 4);
  p.U(m.opcode, 2);
  p.U(m.faulted, 1);
  const std::string message = m.faultMessage.substr(0, kMaxFaultMessage);
  p.U(message.size(), 4);
  p.Bytes({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
  const ClassicState& c = m.classic;
  p.Bytes(c.flags);
  p.U(c.exited, 1);
  p.U(c.planes, 1);
  p.U(c.pitch, 1);
  p.Bytes(c.pattern);
  // A screen of planes is its planes' pixels (Picture1 is painted from them); else Picture1.
  if (m.rules.planes > 1) {
    p.Bytes(PlanesBytes(c.screen));
  } else {
    WriteScreen(p, m.host.Picture1());
  }
  const std::size_t romSize = std::min(m.romBytes.size(), kMaxRom);
  p.U(romSize, 4);
  p.Bytes(std::span(m.romBytes).first(romSize));
  p.U(m.host.RandomPosition(), 8);

  Writer f;
  f.Bytes({reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic});
  f.U(kStateVersion, 4);
  f.U(kRowStateKind, 4);
  f.U(p.out.size(), 4);
  f.Bytes(p.out);
  f.U(Crc32(f.out), 4);
  return f.out;
}

bool DecodeState(std::span<const std::uint8_t> bytes, SavedState& out, std::string& why) {
  if (bytes.size() < kHeader + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "is not a Pixelwren state";
    return false;
  }
  Reader h{bytes.subspan(sizeof kMagic)};
  const std::uint64_t version = h.U(4), kind = h.U(4), length = h.U(4);
  if (version > kStateVersion) {
    why = "is a state of a newer Pixelwren (version " + std::to_string(version) + "; this one reads version " +
          std::to_string(kStateVersion) + ")";
    return false;
  }
  if (version == 0) {
    why = "is not a Pixelwren state";
    return false;
  }
  const bool kindKnown = kind == kStateMachineKind || ((kind == kXoChipStateKind || kind == kFramePacedStateKind) && version >= 2) ||
                         (kind == kRowStateKind && version >= kRowStateVersion);
  if (!kindKnown) {
    why = "is a state of another kind of machine (" + std::to_string(kind) + ")";
    return false;
  }
  if (length != bytes.size() - kHeader - 4 ||
      Crc32(bytes.first(bytes.size() - 4)) != Reader{bytes.last(4)}.U(4)) {
    why = "is damaged: its check does not match";
    return false;
  }
  Reader r{bytes.subspan(kHeader, std::size_t(length))};
  MachineState& s = out.state;
  std::int32_t memory = 0;  // the array as the state holds it
  bool screenWhole = true;
  if (kind == kRowStateKind) {
    ReadRowState(r, out, memory, screenWhole);
  } else {
    ReadEarlierState(r, version, kind, out, memory, screenWhole);
  }
  const bool xo = out.kind == kXoChipStateKind;
  // Values the machine could never hold are damage too: nothing loaded may crash it.
  const bool stackSound = !xo || std::all_of(s.Stack.begin(), s.Stack.end(), [](std::int32_t v) {
    return v >= 0 && v <= kLargestMemory;
  });
  const bool sound = r.ok && r.at == r.in.size() && screenWhole && stackSound && s.ProgramCounter >= 0 &&
                     s.ProgramCounter <= memory && s.Index >= 0 && s.Index <= (std::int64_t(1) << 62) &&
                     s.StackPointer >= 0 &&
                     s.StackPointer <= kStackSize && s.KeyPressed >= 0 && s.KeyPressed <= 16 && s.DelayTimer >= 0 &&
                     s.DelayTimer <= 0xFF && s.SoundTimer >= 0 && s.SoundTimer <= 0xFF && out.instructionAddress >= 0 &&
                     out.instructionAddress <= memory;
  if (!sound) {
    why = "is damaged: it holds what no machine can";
    return false;
  }
  return true;
}

void PutState(Machine& m, const SavedState& s) {
  const bool xo = s.kind == kXoChipStateKind;
  const bool framePaced = s.kind == kFramePacedStateKind;
  if (m.rules != RulesOfState(s)) ChooseMachine(m, RulesOfState(s));
  static_cast<MachineState&>(m) = s.state;
  if (s.randomPosition) m.host.SetRandomPosition(*s.randomPosition);
  m.InstructionAddress = s.instructionAddress;
  m.opcode = s.opcode;
  m.faulted = s.faulted;
  m.faultMessage = s.faultMessage;
  if (xo) {
    const ClassicState& c = s.classic;
    m.classic.flags = c.flags;
    m.classic.planes = c.planes;
    m.classic.pitch = c.pitch;
    m.classic.pattern = c.pattern;
    m.classic.screen = c.screen;
    m.classic.exited = c.exited;
    m.classic.waitingForKey = false;
    m.romBytes = s.romBytes;
    m.host.SetSoundPattern(c.pattern, c.pitch);
    xochip::PaintPlanes(m);
    return;
  }
  // What the layout holds of the frame-paced machines' own (every row's from version 5 on).
  m.classic.flags = s.classic.flags;
  m.classic.exited = s.classic.exited;
  m.classic.planes = s.classic.planes;
  m.classic.pitch = s.classic.pitch;
  m.classic.pattern = s.classic.pattern;
  m.classic.waitingForKey = false;
  Surface& screen = m.host.Picture1();
  std::size_t i = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const Colour c = s.screen[i++];
      if (screen.ReadPixel(x, y) != c) screen.FillBox(x, y, x, y, c);
    }
  }
  if (framePaced) classic::TakeScreenFromPicture(m);
}

void LoadState(Machine& m, const SavedState& s) {
  // The ROM it was taken from, and the database's word on it, before the state itself (a
  // machine chosen under auto brings its own key binding, which the state's replaces).
  m.romBytes = s.romBytes;
  RomPlan plan = PlanRom(m, "", m.romBytes);
  if (!plan.refusal.empty()) plan.rules.reset();  // a platform no machine here runs: the machine stays
  TakePlan(m, plan);
  PutState(m, s);
  // As a Reset: every wait abandoned, a request of the old run cancelled.
  ++m.restarts;
  m.stops.resumeAt = m.Paused ? m.ProgramCounter : -1;
  m.stops.Rearm();
  if (m.running) {
    m.MarkRestart();
    return;
  }
  if (!m.faulted) start_cpu(m);
  // As a Reset says a fault of the run it starts; a state taken at a fault says that fault.
  if (m.faulted) ShowFault(m);
}

bool SaveStateFile(const Machine& m, const std::string& path, std::string& error, bool abandoned) {
  const std::vector<std::uint8_t> bytes = EncodeState(m, abandoned);
  return ReplaceFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error);
}

bool LoadStateFile(Machine& m, const std::string& path, std::string& error) {
  const FileRead file = m.host.ReadFile(path, kMaxStateBytes + 1);
  if (!file.ok) {
    error = "Pixelwren could not open the state \"" + path + "\": " + file.error + ".";
    return false;
  }
  SavedState s;
  std::string why;
  // A file longer than any state is judged by what it holds (read one byte past the bound): a
  // state with more after it is damaged, anything else no state.
  if (DecodeState(file.bytes, s, why)) {
    LoadState(m, s);
    return true;
  }
  error = "The file \"" + path + "\" " + why + ": it was not loaded.";
  return false;
}

}  // namespace pw
