#include "host/qt/gamepads.h"

#include <cstdio>

#include <SDL.h>

namespace pw {
namespace {

// The control of a button, or -1.
int ControlOf(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 3;
    case SDL_CONTROLLER_BUTTON_A: return 4;
    case SDL_CONTROLLER_BUTTON_B: return 5;
    default: return -1;
  }
}

}  // namespace

Gamepads::Gamepads(std::function<void(std::size_t, bool)> onControl) : onControl_(std::move(onControl)) {}

Gamepads::~Gamepads() {
  if (!started_) return;
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Start() {
  if (started_) return true;
  // SDL would otherwise take SIGINT and SIGTERM for a quit event; the window handles those.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The pads are read whichever window has the focus; the window decides what to take.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "pixelwren: no gamepads (%s)\n", SDL_GetError());
    return false;
  }
  // Only the pads' events are wanted from SDL's queue.
  SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
  SDL_EventState(SDL_CONTROLLERAXISMOTION, SDL_IGNORE);
  started_ = true;
  return true;
}

void Gamepads::Poll() {
  if (!started_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (pad != nullptr) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
          if (pads_.count(id) != 0) {
            SDL_GameControllerClose(pad);  // told twice of one pad
          } else {
            pads_[id] = pad;
          }
        }
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        const auto found = pads_.find(e.cdevice.which);
        if (found == pads_.end()) break;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(found->second));
        pads_.erase(found);
        hold_.erase(e.cdevice.which);  // what it held is let go
        Show();
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const int control = ControlOf(e.cbutton.button);
        if (control >= 0 && pads_.count(e.cbutton.which) != 0) {
          Change(e.cbutton.which, std::size_t(control), e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      }
      default:
        break;
    }
  }
}

void Gamepads::Change(std::int32_t pad, std::size_t control, bool down) {
  std::uint8_t& bits = hold_[pad];
  bits = std::uint8_t(down ? bits | 1u << control : bits & ~(1u << control));
  Show();
}

void Gamepads::ReleaseAll() {
  hold_.clear();
  Show();
}

void Gamepads::Show() {
  std::uint8_t now = 0;
  for (const auto& [id, bits] : hold_) now = std::uint8_t(now | bits);
  const std::uint8_t changed = std::uint8_t(now ^ held_);
  held_ = now;
  for (std::size_t c = 0; c < 6; ++c) {
    if (changed & (1u << c)) onControl_(c, (unsigned(now) >> c) & 1u);
  }
}

}  // namespace pw
