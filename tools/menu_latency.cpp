// Menu-open latency of a running window on an X display: clicks a point (the File menu) with
// xdotool, times until the popup's window is mapped, closes it with Escape, and again.
//   g++ -O2 -std=c++20 -o menu_latency tools/menu_latency.cpp -lxcb
//   DISPLAY=:91 ./menu_latency X Y COUNT   each latency in ms, then the minimum, median and maximum
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a map (or unmap) of an override-redirect window: a popup. Returns false after 5 s.
bool WaitFor(xcb_connection_t* c, bool map) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (e == nullptr) {
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      ::poll(&p, 1, 5);
      continue;
    }
    const int type = e->response_type & 0x7F;
    bool done = false;
    if (map && type == XCB_MAP_NOTIFY) done = reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
    if (!map && type == XCB_UNMAP_NOTIFY) done = true;
    std::free(e);
    if (done) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: menu_latency X Y COUNT\n", stderr);
    return 64;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  const std::string click = std::string("xdotool mousemove ") + argv[1] + " " + argv[2] + " click 1";
  std::vector<double> ms;
  std::mt19937 jitter(7);
  for (int i = 0; i < std::atoi(argv[3]); ++i) {
    const auto start = Clock::now();
    if (std::system(click.c_str()) != 0) return 1;
    if (!WaitFor(c, true)) {
      std::printf("no menu within 5 s\n");
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::printf("%.0f\n", ms.back());
    std::fflush(stdout);
    if (std::system("xdotool key Escape") != 0) return 1;
    WaitFor(c, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + jitter() % 200));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("min %.0f median %.0f max %.0f ms over %zu\n", ms.front(), ms[ms.size() / 2], ms.back(), ms.size());
  xcb_disconnect(c);
  return 0;
}
