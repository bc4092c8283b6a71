#!/usr/bin/env bash
# Makes the README's picture of the window running the demo ROM, on a virtual X display:
#   tools/screenshot.sh [OUT.png]        (default docs/screenshot.png)
# It builds the program unless PIXELWREN names a binary, starts Xvfb and openbox, runs the
# demo, lets it reach its last scene, moves the wren with keypad 6 and then keypad 7 (which
# delivers slot 15), and keeps the window with its frame from a grab of the whole display.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${1:-$ROOT/docs/screenshot.png}
DISPLAY_NUMBER=${SCREENSHOT_DISPLAY:-:93}
TITLE="Pixelwren - by Orvell"

PACKAGES=(xvfb openbox xdotool x11-utils imagemagick)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -z "${PIXELWREN:-}" ]; then
  cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ROOT/build" -j "$(nproc 2>/dev/null || echo 2)" --target pixelwren
  PIXELWREN=$ROOT/build/app/pixelwren
fi

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$DISPLAY_NUMBER" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$DISPLAY_NUMBER
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "screenshot: Xvfb did not start on $DISPLAY_NUMBER" >&2; exit 1; }

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

QT_QPA_PLATFORM=xcb "$PIXELWREN" "$ROOT/roms/demo.ch8" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "^$TITLE\$" | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# The font, the 128x64 scene (about four seconds of timer ticks), then the keypad scene.
sleep 6
xdotool keydown KP_Right; sleep 0.8; xdotool keyup KP_Right
sleep 0.3
xdotool keydown KP_Home; sleep 0.5; xdotool keyup KP_Home
sleep 0.5

# The window's frame: its client area grown by the frame extents openbox gives it.
info=$(xwininfo -id "$window")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/.*Width: *//p' <<<"$info")
height=$(sed -n 's/.*Height: *//p' <<<"$info")
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
shot=$(mktemp --suffix=.png)
import -window root "$shot"
mkdir -p "$(dirname "$OUT")"
convert "$shot" -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" +repage "$OUT"
rm -f "$shot"
echo "screenshot: $OUT"
