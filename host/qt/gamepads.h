// Gamepads through SDL's game controller support: the d-pad and the A and B buttons of every
// pad plugged in, before the start or at any time after, as six controls (up, down, left,
// right, a, b). Read when polled (once a frame of the window), so that they cost no wake-up of
// their own.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>

namespace pw {

class Gamepads {
 public:
  // Told of each control going down or up, whichever pads hold it (down at the first, up at the
  // last to let go).
  explicit Gamepads(std::function<void(std::size_t control, bool down)> onControl);
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controllers; false (said once on standard error) when there are none to be had.
  bool Start();
  bool started() const { return started_; }
  // Handles what SDL has seen since: pads plugged in and out, buttons.
  void Poll();
  // Every control held released (the window lost the focus).
  void ReleaseAll();
  std::size_t count() const { return pads_.size(); }
  std::uint8_t held() const { return held_; }

 private:
  void Change(std::int32_t pad, std::size_t control, bool down);
  void Show();  // tells of the controls whose state changed

  std::function<void(std::size_t, bool)> onControl_;
  bool started_ = false;
  std::map<std::int32_t, void*> pads_;        // instance id -> SDL_GameController
  std::map<std::int32_t, std::uint8_t> hold_;  // instance id -> a bit for each control held
  std::uint8_t held_ = 0;                      // what the program was last told
};

}  // namespace pw
