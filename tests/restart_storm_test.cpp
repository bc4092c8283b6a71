// Restarts over and over: scripted Resets, and storms of Resets and Open ROMs chosen inside every
// kind of pump call. Each restart must leave the interrupted code for good, so the pump calls
// never nest deeper and the memory in use never grows, however many restarts there are.
// PIXELWREN_STORM=N makes the storm N times longer (the recorded figures were made with large N).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "tests/support/memory_in_use.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// Where a restart is chosen.
enum class Place { BetweenInstructions, HandlersFirstPump, WaitingForKey, Rebinding, NestedRebinding };
constexpr int kPlaces = 5;
const char* const kPlaceNames[kPlaces] = {"between instructions", "a handler's first pump call",
                                          "FX0A waiting", "a rebinding", "a rebinding joined by a second button"};
// How a restart is chosen.
enum class How { Reset, OpenRomFile, OpenRomCancelled };

class Storm {
 public:
  Storm(Rig& r, std::uint64_t total, std::string romPath)
      : r_(r), total_(total), rom_(std::move(romPath)) {
    r_.host.SetPumpHook([this](PumpKind kind) { OnPump(kind); });
  }

  std::array<std::uint64_t, kPlaces> done{};  // restarts made at each place
  std::uint64_t restarts = 0;
  std::size_t heapAtWarm = 0, heapAtEnd = 0;
  int depthAtWarm = 0;
  bool abandonedWaitResumed = false;

  static constexpr std::uint64_t kWarm = 1000;

 private:
  void OnPump(PumpKind kind) {
    if (restarts >= total_) return;
    const Place place = Place(restarts % kPlaces);
    const bool waitingForKey = r_.host.Label1() == "Waiting for key..." && rebinding_ == 0;
    switch (place) {
      case Place::BetweenInstructions:
        if (kind == PumpKind::Pass && rebinding_ == 0) Restart(place);
        break;
      case Place::HandlersFirstPump:
        if (kind == PumpKind::Handler && rebinding_ == 0) Restart(place);
        break;
      case Place::WaitingForKey:
        if (kind == PumpKind::Wait && waitingForKey && r_.m.ProgramCounter == 0x206) Restart(place);
        break;
      case Place::Rebinding:
      case Place::NestedRebinding: {
        const int want = place == Place::Rebinding ? 1 : 2;
        if (rebinding_ == want && kind == PumpKind::Wait) {
          Restart(place);
        } else if (rebinding_ == 0 && (kind == PumpKind::Pass || kind == PumpKind::Wait)) {
          const std::uint64_t before = restarts;
          rebinding_ = 1;
          r_.form.Handle(Kind::Button, int(restarts % 16));
          rebinding_ = 0;
          // The click returns only once the restart has abandoned its wait.
          if (restarts == before) abandonedWaitResumed = true;
        } else if (rebinding_ > 0 && rebinding_ < want && kind == PumpKind::Wait) {
          // A click while a rebinding waits joins that wait and returns at once.
          const std::uint64_t before = restarts;
          ++rebinding_;
          r_.form.Handle(Kind::Button, int((restarts + 5) % 16));
          if (restarts != before) abandonedWaitResumed = true;
        }
        break;
      }
    }
  }

  void Restart(Place place) {
    ++done[std::size_t(place)];
    ++restarts;
    switch (How(restarts % 3)) {
      case How::Reset: r_.form.Handle(Kind::Reset); break;
      case How::OpenRomFile: r_.form.Handle({Kind::File, 0, rom_}); break;
      case How::OpenRomCancelled: r_.form.Handle(Kind::OpenROM); break;  // no file chosen: a Reset
    }
    if (restarts == kWarm) {
      heapAtWarm = HeapInUse();
      depthAtWarm = r_.host.maxPumpDepth();
    }
    if (restarts == total_) {
      heapAtEnd = HeapInUse();
      r_.form.Handle(Kind::Exit);
    }
  }

  Rig& r_;
  std::uint64_t total_;
  std::string rom_;
  int rebinding_ = 0;  // buttons clicked in the rebinding that waits
};

// What every run of restarts must end with: the program ended by its Exit, the run loop left,
// and the pump calls never deeper than after the first restarts, nor than `deepest`.
void ExpectTheDepthKept(Rig& r, int depthAtWarm, int deepest, std::uint64_t restarts) {
  EXPECT_TRUE(r.host.ended());
  EXPECT_FALSE(r.host.stalled());
  EXPECT_EQ(r.m.restarts, restarts);
  EXPECT_EQ(r.m.runDepth, 0);
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.host.maxPumpDepth(), depthAtWarm);
  EXPECT_LE(r.host.maxPumpDepth(), deepest);
}

TEST(RestartDepth, TenThousandScriptedRestartsKeepTheDepthTheyHadAfterTheFirst) {
  // Restarts chosen between instructions and inside a waiting FX0A, over and over.
  Rig r;
  r.Program(Asm({"DW 0x0000  ; no handler", "LD V0, K"}));
  r.host.SetHScroll1(1);
  int depthAfterFirst = 0;
  for (std::uint64_t i = 1; i <= 10000; ++i) {
    r.host.At(i * 3, Kind::Reset);
    if (i == 1) r.host.AtCall(i * 3 + 1, [&] { depthAfterFirst = r.host.maxPumpDepth(); });
  }
  r.host.At(30010, Kind::Exit);
  r.Run(UINT64_MAX);
  ExpectTheDepthKept(r, depthAfterFirst, 1, 10001);
}

// E0A1 (a handler that pumps first), 0000 (no handler), F10A (waits for a key), then back.
const std::vector<std::uint8_t> kProgram = {0xE0, 0xA1, 0x00, 0x00, 0xF1, 0x0A, 0x12, 0x00};

TEST(RestartStorm, HundredThousandRestartsInEveryKindOfPumpCallKeepDepthAndMemory) {
  const char* scale = std::getenv("PIXELWREN_STORM");
  const std::uint64_t total = 100000 * std::uint64_t(scale && std::atoll(scale) > 0 ? std::atoll(scale) : 1);
  Rig r;
  r.host.SetHScroll1(1);
  r.host.SetCheck1(false);
  r.host.AtCall(0, [&] { r.host.SetCheck1(false); });  // start-up ticks Debug; the trace has its own test
  r.Program(kProgram);
  Storm storm(r, total, TempFile("storm.ch8", kProgram));
  r.host.AtCall(UINT64_MAX, {});  // the storm ends the run, not the end of the script
  r.Run(UINT64_MAX);

  ASSERT_EQ(storm.restarts, total);
  for (int p = 0; p < kPlaces; ++p) {
    EXPECT_EQ(storm.done[std::size_t(p)], total / kPlaces) << kPlaceNames[p];
  }
  EXPECT_FALSE(storm.abandonedWaitResumed);
  // Every restart and the first Reset. Deepest: the loop's pump and a rebinding's wait (a click
  // during it joins that wait).
  ExpectTheDepthKept(r, storm.depthAtWarm, 2, total + 1);
  const long grown = long(storm.heapAtEnd) - long(storm.heapAtWarm);
  std::printf("storm: %llu restarts, pump depth %d, heap in use %zu bytes after %llu restarts, %zu at the end\n",
              static_cast<unsigned long long>(total), r.host.maxPumpDepth(), storm.heapAtWarm,
              static_cast<unsigned long long>(Storm::kWarm), storm.heapAtEnd);
  // Not one byte may be held per restart: 99,000 restarts leaking anything would show here.
  EXPECT_LE(grown, 4096) << "the heap grew by " << grown << " bytes";
  // The program's state is the reset one, whatever was interrupted.
  EXPECT_EQ(r.m.Reg[1], 0);  // no FX0A ever stored a key
}

}  // namespace
}  // namespace pw::test
