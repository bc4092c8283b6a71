// Gamepads through SDL's virtual joystick: the d-pad and buttons A and B press the machine's keys
// of the default map, or the controls the CHIP-8 database names for the ROM; pads plugged in at
// any time are read, and one unplugged lets go of what it held.
#include <SDL.h>

#include "core/machine.h"
#include "frontend/gamepad_map.h"
#include "frontend/machine_choice.h"
#include "host/qt/gamepads.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

// A pad as SDL's game controllers see one plugged in.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Pixelwren test pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    if (joystick_ != nullptr) id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

struct PadRig {
  WindowRig r;
  PadRig() {
    r.host.SetGamepadKeys([this](std::size_t control) { return GamepadKeyCode(r.m, control); });
  }
  bool Start() { return r.host.StartGamepads(); }
  void Poll() { r.host.gamepads()->Poll(); }  // as each frame of the window does
};

TEST(Gamepad, TheDefaultMapPressesItsKeysOnPixelwrensOwnMachine) {
  PadRig p;
  ASSERT_TRUE(p.Start());
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  p.Poll();
  EXPECT_EQ(p.r.host.gamepads()->count(), 1u);
  // The slot of the button whose caption is the key: 5, 8, 7, 9, 6, 4.
  const struct {
    SDL_GameControllerButton button;
    int keyPressed;
  } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, 5},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 8},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 7}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 9},
               {SDL_CONTROLLER_BUTTON_A, 6},         {SDL_CONTROLLER_BUTTON_B, 4}};
  for (const auto& c : cases) {
    pad.Set(c.button, true);
    p.Poll();
    EXPECT_EQ(p.r.m.KeyPressed, c.keyPressed) << c.button;
    pad.Set(c.button, false);
    p.Poll();
    EXPECT_EQ(p.r.m.KeyPressed, 0) << c.button;
  }
  // Other buttons press nothing.
  pad.Set(SDL_CONTROLLER_BUTTON_X, true);
  p.Poll();
  EXPECT_EQ(p.r.m.KeyPressed, 0);
}

// On CHIP-8 a ROM's controls from the database (up 2, down 8, left 4, right 6 here); the others
// keep the default map. Several held at once are all held.
TEST(Gamepad, TheDatabasesControlsOfTheRomWhereItNamesThem) {
  PadRig p;
  ChooseMachine(p.r.m, kChip8Machine);
  p.r.m.romFacts.known = true;
  p.r.m.romFacts.controls = {2, 8, 4, 6, -1, -1};
  ASSERT_TRUE(p.Start());
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  p.Poll();
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, (1u << 2) | (1u << 4) | (1u << 6));
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, (1u << 2) | (1u << 6));
  // Unplugged while holding: let go.
  pad.Unplug();
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, 0u);
  EXPECT_EQ(p.r.host.gamepads()->count(), 0u);
}

// Plugged in after the start, two pads: a control is held while either holds it.
TEST(Gamepad, PadsPluggedInLaterAreReadAndAControlIsHeldWhileAnyPadHoldsIt) {
  PadRig p;
  ChooseMachine(p.r.m, kChip8Machine);
  ASSERT_TRUE(p.Start());
  p.Poll();
  EXPECT_EQ(p.r.host.gamepads()->count(), 0u);
  VirtualPad first, second;
  ASSERT_TRUE(first.plugged() && second.plugged()) << SDL_GetError();
  p.Poll();
  EXPECT_EQ(p.r.host.gamepads()->count(), 2u);
  first.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  second.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, 1u << 9);
  first.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, 1u << 9) << "the second pad still holds it";
  second.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  p.Poll();
  EXPECT_EQ(p.r.m.classic.keysHeld, 0u);
}

}  // namespace
}  // namespace pw::test
