// One fuzzing session: a ROM and a script of user actions, run through the headless host and
// the real window logic (Form1), with the work bounded so that no input can hang the run.
// The libFuzzer target (fuzz/fuzz_target.cpp) and a normal test (tests/robustness_fuzz_test.cpp,
// which replays the seed corpus and every kept finding) share it.
//
// An input that begins "PWSTATE\n" is a state file instead (fuzz/state_session.h). One that
// begins "PWM" and a byte runs on a machine chosen by that byte (0xFF: --machine auto, else the row
// kMachines[byte % rows]), the rest as below; any other runs on Pixelwren's own.
// Input layout:
//   byte 0      settings: bits 0-1 starting Speed (0, 1, 2, 7); bit 2 Debug unticked at start;
//               bit 3 start with File > Open ROM of the ROM file (else copy to 0x200 and Reset);
//               bits 4-6 Timer1 every 1, 2, 5, 17, 100, 1000, 4 clock steps or never (0);
//               bit 7 Pause chosen before the start
//   bytes 1-2   ROM length, high byte first, modulo 7682 and cut to the bytes present
//   ROM bytes
//   then events of three bytes [op][when][value]:
//     op bits 0-3  what (see Action), bits 4-5 when it comes, bits 6-7 the value's high bits
//     when mode 0: after `when` more pump calls of any kind; 1: at the `when`-th handler pump
//     call from now (or later, when the program makes none); 2: at the `when`-th wait pump call;
//     3: through the host's own script, `when` clock steps after the previous scripted event.
//   OpenCancel with a value of 1020 to 1023 is CPU > Machine instead: XO-CHIP, CHIP-8,
//   SUPER-CHIP or Pixelwren's own.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/classic/handlers.h"
#include "core/machine.h"
#include "core/snapshot.h"
#include "core/startup.h"
#include "frontend/auto_machine.h"
#include "frontend/form1.h"
#include "fuzz/state_session.h"
#include "host/headless_host.h"

namespace pw::fuzz {

constexpr std::uint64_t kMaxInstructions = 1000;
constexpr std::uint64_t kPumpBudget = 10000;
// Wait pump calls allowed once the session's steps are spent, before it gives up waiting.
constexpr std::uint64_t kIdleWaits = 1024;

// The files the script can open: the fuzzed ROM and every kind of bad file.
class Files {
 public:
  Files() {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("pixelwren-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "a folder.ch8");
    rom_ = (dir_ / "rom.ch8").string();
    unicode_ = (dir_ / "Spiel mit Ümlaut und Leerzeichen ü.ch8").string();
    Write(dir_ / "empty.ch8", std::vector<std::uint8_t>());
    Write(dir_ / "full.ch8", std::vector<std::uint8_t>(7681, 0x12));
    Write(dir_ / "long.ch8", std::vector<std::uint8_t>(7682, 0x00));
    const std::string fifo = (dir_ / "pipe.ch8").string();
    ::unlink(fifo.c_str());
    ::mkfifo(fifo.c_str(), 0600);
    bad_ = {(dir_ / "missing.ch8").string(), (dir_ / "a folder.ch8").string(),
            (dir_ / "empty.ch8").string(),   (dir_ / "full.ch8").string(),
            (dir_ / "long.ch8").string(),    "/dev/zero",
            fifo,                            unicode_,
            std::string()};
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The ROM file and its odd-named copy hold these bytes (written only when they change).
  void SetRom(const std::vector<std::uint8_t>& bytes) {
    if (written_ && bytes == romBytes_) return;
    Write(rom_, bytes);
    Write(unicode_, bytes);
    romBytes_ = bytes;
    written_ = true;
  }
  const std::string& rom() const { return rom_; }
  // 0..8: missing, folder, empty, 7681 bytes, 7682 bytes, endless device, pipe, odd name, "".
  const std::string& bad(unsigned i) const { return bad_[i % bad_.size()]; }

 private:
  static void Write(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::filesystem::path dir_;
  std::string rom_, unicode_;
  std::vector<std::string> bad_;
  std::vector<std::uint8_t> romBytes_;
  bool written_ = false;
};

// The input's op codes: each stands for one user action (see EventOf).
enum class Action : std::uint8_t {
  KeyDown, KeyDownBound, KeyUp, Reset, Pause, Button, Debug, Speed,
  Tick, OpenRom, OpenOther, DropFile, About, ExitOrKeyUp, UnloadOrTick, OpenCancel
};

struct Step {
  Action action;
  unsigned mode;  // 0 any pump, 1 handler pump, 2 wait pump, 3 the host's script
  unsigned when;
  int value;      // 0..1023
};

struct Outcome {
  std::vector<std::string> problems;  // broken promises; empty when all is well
  std::uint64_t digest = 0;           // of everything the run left behind
  std::uint64_t instructions = 0;
  std::uint64_t pumps = 0;
  int maxDepth = 0;
};

inline int WildKeyCode(int value) {
  static const int kOdd[] = {INT_MIN, INT_MAX, -1, -32768, 32767, 32768, 65535, 65536 + 103,
                             0x10000 + 13, -153, 256, 0x7FFF0067};
  if (value < 1000) return value & 0xFF;
  return kOdd[unsigned(value - 1000) % (sizeof kOdd / sizeof kOdd[0])];
}

class Session {
 public:
  Session(Files& files, const std::uint8_t* data, std::size_t size) : files_(files) { Parse(data, size); }

  // With `digest`, the outcome's digest too (only a second run of the same input needs it).
  Outcome Run(bool digest) {
    HeadlessHost host;
    Form1 form(host);
    host_ = &host;
    form_ = &form;
    Machine& m = form.machine();
    host.SetMaxInstructions(kMaxInstructions);
    host.SetTickEvery(tickEvery_ == 0 ? (std::uint64_t(1) << 62) : tickEvery_);
    host.SetHScroll1(speed_);
    host.SetPumpHook([this](PumpKind kind) { OnPump(kind); });
    if (!machine_.empty()) host.AtCall(0, [&] { StartMachine(m, machine_, 0); });
    if (!debug_) host.AtCall(0, [&] { host.SetCheck1(false); });
    if (paused_) host.At(0, UserEvent::Kind::Pause);
    if (openFirst_) {
      host.AtOpen(0, files_.rom());
    } else {
      host.AtCall(0, [&] {
        std::copy(rom_.begin(), rom_.end(), m.Memory.begin() + kProgramStart);
        // A frame-paced machine's Reset starts afresh from the ROM's bytes, as much as it holds.
        if (!m.rules.Described()) {
          m.romBytes.assign(rom_.begin(), rom_.begin() + std::ptrdiff_t(std::min(rom_.size(), std::size_t(m.rules.ProgramSpace()))));
        }
      });
      host.At(0, UserEvent::Kind::Reset);
    }
    std::uint64_t clock = 0;
    for (const Step& s : scripted_) {
      clock += s.when;
      AddScripted(clock, s);
    }
    // Keeps the host from taking the script for spent: this session decides when waiting ends.
    host.AtCall(UINT64_MAX, {});
    host.Run();
    // Back at idle (after a fault, or before anything started): the next action comes at once.
    while (!host.ended() && next_ < steps_.size() && pumps_ < kPumpBudget) {
      host.AtCall(UINT64_MAX, {});
      Perform(steps_[next_++]);
    }
    Check(m);
    Outcome o;
    o.problems = problems_;
    o.instructions = m.gate.executed;
    o.pumps = pumps_;
    o.maxDepth = host.maxPumpDepth();
    if (digest) o.digest = Digest(m);
    host_ = nullptr;
    form_ = nullptr;
    return o;
  }

 private:
  void Parse(const std::uint8_t* data, std::size_t size) {
    if (size >= 4 && std::memcmp(data, "PWM", 3) == 0) {
      machine_ = data[3] == 0xFF ? "auto" : std::string(kMachines[data[3] % std::size(kMachines)].id);
      data += 4;
      size -= 4;
    }
    if (size == 0) return;
    const std::uint8_t settings = data[0];
    static const int kSpeeds[4] = {0, 1, 2, 7};
    static const std::uint64_t kTicks[8] = {0, 1, 2, 5, 17, 100, 1000, 4};
    speed_ = kSpeeds[settings & 3];
    debug_ = (settings & 4) == 0;
    openFirst_ = (settings & 8) != 0;
    tickEvery_ = kTicks[(settings >> 4) & 7];
    paused_ = (settings & 0x80) != 0;
    std::size_t at = 1;
    std::size_t length = 0;
    if (size >= 3) {
      length = (std::size_t(data[1]) << 8 | data[2]) % (kMaxRomSize + 1);
      at = 3;
    }
    length = std::min(length, size - at);
    rom_.assign(data + at, data + at + length);
    at += length;
    for (; at + 3 <= size; at += 3) {
      Step s{Action(data[at] & 15), unsigned(data[at] >> 4) & 3, data[at + 1],
             int(unsigned(data[at] >> 6) << 8 | data[at + 2])};
      (s.mode == 3 ? scripted_ : steps_).push_back(s);
    }
    // Only a run that may open the ROM's file (or its odd-named copy) needs it written.
    bool opens = openFirst_;
    for (const std::vector<Step>* list : {&steps_, &scripted_}) {
      for (const Step& step : *list) {
        opens = opens || step.action == Action::OpenRom || step.action == Action::OpenOther ||
                step.action == Action::DropFile;
      }
    }
    if (opens) files_.SetRom(rom_);
  }

  // Mode 3: through the host's script, made at its time as any other step is.
  void AddScripted(std::uint64_t clock, const Step& s) {
    host_->AtCall(clock, [this, s] { Perform(s); });
  }

  // CPU > Machine: XO-CHIP, CHIP-8, SUPER-CHIP or Pixelwren's own.
  static int MachineRow(int which) {
    static const std::string_view kIds[] = {"xochip", "chip8", "schip", "pixelwren"};
    for (std::size_t row = 0; row < std::size(kMachines); ++row) {
      if (kMachines[row].id == kIds[which & 3]) return int(row);
    }
    return 0;
  }

  static int ButtonIndex(int value) {
    static const int kOdd[] = {-1, 16, 17, INT_MIN, INT_MAX, 255, -16};
    if (value < 1000) return value % 16;
    return kOdd[unsigned(value - 1000) % (sizeof kOdd / sizeof kOdd[0])];
  }
  const std::string& DropPath(int value) const {
    return value % 10 == 9 ? files_.rom() : files_.bad(unsigned(value % 10));
  }

  void OnPump(PumpKind kind) {
    ++pumps_;
    if (pumps_ > kPumpBudget) {
      form_->Handle(UserEvent::Kind::Exit);
      return;
    }
    Machine& m = form_->machine();
    if (m.runDepth > 1) Problem("the run loop is entered twice");
    if (next_ >= steps_.size()) {
      // Nothing is left to deliver at a pump call: from now on the hook sees only the pump calls
      // that reach the host anyway, the gate closed between the script's events and a wait's
      // clock moved on to the next of them; it still ends a wait that nothing can end.
      host_->SetPumpHook([this](PumpKind k) { OnIdlePump(k); }, false);
      if (kind == PumpKind::Wait && ++idleWaits_ > kIdleWaits) form_->Handle(UserEvent::Kind::Exit);
      return;
    }
    ++sinceLast_;
    const Step& s = steps_[next_];
    bool due = false;
    switch (s.mode) {
      case 0: due = sinceLast_ > s.when; break;
      case 1: due = (kind == PumpKind::Handler && ++matched_ > s.when) || sinceLast_ > 8 * (s.when + 1); break;
      default: due = (kind == PumpKind::Wait && ++matched_ > s.when) || sinceLast_ > 8 * (s.when + 1); break;
    }
    if (!due) return;
    ++next_;
    sinceLast_ = 0;
    matched_ = 0;
    Perform(s);
  }

  // A pump call once the steps are spent: the budget, the depth, and the end of an idle wait.
  void OnIdlePump(PumpKind kind) {
    if (++pumps_ > kPumpBudget || (kind == PumpKind::Wait && ++idleWaits_ > kIdleWaits)) {
      form_->Handle(UserEvent::Kind::Exit);
      return;
    }
    if (form_->machine().runDepth > 1) Problem("the run loop is entered twice");
  }

  void Perform(const Step& s) { host_->Act(EventOf(s)); }

  // The user action a step stands for, made now (a bound key is the one bound now).
  UserEvent EventOf(const Step& s) const {
    using K = UserEvent::Kind;
    const auto event = [](K kind, int value = 0, std::string path = {}) { return UserEvent{kind, value, std::move(path)}; };
    switch (s.action) {
      case Action::KeyDown: return event(K::KeyDown, WildKeyCode(s.value));
      case Action::KeyDownBound: return event(K::KeyDown, form_->machine().KeyMap[std::size_t(s.value % 16) + 1]);
      case Action::KeyUp: return event(K::KeyUp, s.value);
      case Action::Reset: return event(K::Reset);
      case Action::Pause: return event(K::Pause);
      case Action::Button: return event(K::Button, ButtonIndex(s.value));
      case Action::Debug: return event(K::Debug);
      case Action::Speed: return event(K::Speed, s.value - 8);
      case Action::Tick: return event(K::Tick);
      case Action::OpenRom: return event(K::OpenROM, 0, files_.rom());
      case Action::OpenOther: return event(K::OpenROM, 0, files_.bad(unsigned(s.value)));
      case Action::DropFile: return event(K::File, 0, DropPath(s.value));
      case Action::About: return event(K::About);
      case Action::ExitOrKeyUp: return s.value >= 1020 ? event(K::Exit) : event(K::KeyUp);
      case Action::UnloadOrTick: return s.value >= 1020 ? event(K::Unload) : event(K::Tick);
      case Action::OpenCancel: return s.value >= 1020 ? event(K::Machine, MachineRow(s.value - 1020)) : event(K::OpenROM);
    }
    return event(K::Tick);
  }

  void Problem(const std::string& what) {
    if (problems_.size() < 8) problems_.push_back(what);
  }

  void Check(Machine& m) {
    if (m.runDepth != 0 || m.running) Problem("the run loop is still marked active after the run");
    if (m.KeyPressed < 0 || m.KeyPressed > 16) Problem("KeyPressed is " + std::to_string(m.KeyPressed));
    if (m.StackPointer < 0 || m.StackPointer > kStackSize) Problem("StackPointer is " + std::to_string(m.StackPointer));
    if (m.DelayTimer < 0 || m.DelayTimer > 255) Problem("DelayTimer is " + std::to_string(m.DelayTimer));
    if (m.SoundTimer < 0 || m.SoundTimer > 255) Problem("SoundTimer is " + std::to_string(m.SoundTimer));
    if (host_->Text1().completeLines() > TextBox::kMaxLines) Problem("the trace box holds too many lines");
    if (host_->Text1().size() > TextBox::kMaxChars) Problem("the trace box holds too many characters");
    if (m.faulted && m.faultMessage.rfind("The program stopped: ", 0) != 0) Problem("fault message: " + m.faultMessage);
    if (m.rules.XoChip()) CheckPlanes(m);
    // Only a key-map button nests, once: its wait pumps inside the pump call that delivered the
    // click (a click during that wait joins it). A Reset in a wait begun while the machine was
    // idle runs the program inside it, where a click may wait once more: three levels at most.
    const int bound = 3;
    if (host_->maxPumpDepth() > bound) Problem("pump calls nested " + std::to_string(host_->maxPumpDepth()) + " deep");
    for (const auto& msg : host_->messages()) {
      if (msg.text.empty() || (msg.title != "Pixelwren" && msg.title != "About Pixelwren")) {
        Problem("message box \"" + msg.title + "\": " + msg.text);
      }
    }
  }

  // XO-CHIP's screen is its planes: each pixel's block on Picture1 is in its value's colour.
  void CheckPlanes(Machine& m) {
    const std::array<std::uint32_t, 4> colours = xochip::PlaneColours(m);
    const int width = m.ExtendedScreen ? 128 : 64, height = width / 2, block = m.ExtendedScreen ? 2 : 4;
    if (m.classic.planes > 3) Problem("planes " + std::to_string(m.classic.planes));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t v = PixelAt(m.classic.screen, x, y);
        if (v > 3 || host_->Picture1().ReadPixel(1 + x * block, y * block) != colours[v & 3]) {
          Problem("the screen and the planes differ at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
          return;
        }
      }
    }
  }

  // A digest of everything the run left behind, a 64-bit word at a time.
  std::uint64_t Digest(Machine& m) const {
    std::uint64_t h = 1469598103934665603ull;
    const auto word = [&h](std::uint64_t w) {
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    };
    const auto mix = [&word](const void* p, std::size_t n) {
      const auto* b = static_cast<const std::uint8_t*>(p);
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        word(w);
      }
      std::uint64_t tail = n;  // the length too, so that pieces cannot run into each other
      for (; i < n; ++i) tail = tail << 8 | b[i];
      word(tail);
    };
    ForEachField(TakeSnapshot(m), [&](std::string_view, const auto& value) {
      using T = std::decay_t<decltype(value)>;
      if constexpr (std::is_arithmetic_v<T>) {
        word(std::uint64_t(value));
      } else {
        mix(value.data(), value.size() * sizeof value[0]);  // an array, or the fault's text
      }
    });
    // The screen as it is held: its rows of bits and their colour, or its pixels.
    const Surface& p = host_->Picture1();
    if (p.heldAsBits()) {
      word(p.litColour());
      mix(p.bits(), std::size_t(p.wordsPerRow()) * std::size_t(p.height()) * sizeof(std::uint64_t));
    } else {
      mix(p.pixels(), std::size_t(p.width()) * std::size_t(p.height()) * sizeof(Colour));
    }
    const std::string_view text = host_->Text1().TextFrom(0);
    mix(text.data(), text.size());
    const std::string& label = host_->Label1();
    mix(label.data(), label.size());
    for (int i = 0; i < 16; ++i) {
      const std::string c = host_->Command1Caption(i);
      mix(c.data(), c.size());
    }
    for (const auto& msg : host_->messages()) mix(msg.text.data(), msg.text.size());
    for (const auto& t : host_->tones()) word(std::uint64_t(t.milliseconds));
    word(host_->toneCount());
    word(pumps_);
    return h;
  }

  Files& files_;
  std::string machine_;  // "" for Pixelwren's own, untouched
  std::vector<std::uint8_t> rom_;
  int speed_ = 0;
  bool debug_ = true;
  bool openFirst_ = false;
  bool paused_ = false;
  std::uint64_t tickEvery_ = 0;
  std::vector<Step> steps_;     // delivered by this session inside pump calls
  std::vector<Step> scripted_;  // handed to the host's script

  HeadlessHost* host_ = nullptr;
  Form1* form_ = nullptr;
  std::size_t next_ = 0;
  std::uint64_t sinceLast_ = 0;
  std::uint64_t matched_ = 0;
  std::uint64_t pumps_ = 0;
  std::uint64_t idleWaits_ = 0;
  std::vector<std::string> problems_;
};

// Runs the input, and one input in four a second time: the two runs must leave exactly the
// same machine, screen and trace (state that leaks from run to run, or a read of memory
// never written, shows up as a difference).
inline Outcome RunInput(Files& files, const std::uint8_t* data, std::size_t size, bool alwaysTwice = false) {
  if (IsStateInput(data, size)) return Outcome{RunStateInput(data, size)};  // fuzz/state_session.h
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  const bool twice = alwaysTwice || h % 4 == 0;
  Outcome first = Session(files, data, size).Run(twice);
  if (!twice) return first;
  const Outcome second = Session(files, data, size).Run(true);
  if (first.digest != second.digest) first.problems.push_back("two runs of the same input differ");
  return first;
}

}  // namespace pw::fuzz
