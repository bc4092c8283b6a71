#!/usr/bin/env bash
# Makes the README's pictures on a virtual X display (SCREENSHOT_DISPLAY, default :93):
#   tools/screenshot.sh [OUT.png]              the window running the demo ROM (docs/screenshot.png)
#   tools/screenshot.sh --debugger [OUT.png]   the window and its debugger side by side (docs/debugger.png)
# It builds the program unless PIXELWREN names a binary, starts Xvfb and openbox, runs the
# demo, lets it reach its last scene, moves the wren with keypad 6 and then keypad 7 (which
# delivers slot 15), and keeps the window with its frame from a grab of the whole display.
# With --debugger the demo starts with a breakpoint at the subroutine that draws a digit, with
# the labels of its source (a symbol file made beside a copy of the ROM); once it stops there,
# four steps (F11) run up to the font's address in I, and the picture keeps both windows with
# their frames.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DEBUGGER=0
if [ "${1:-}" = --debugger ]; then
  DEBUGGER=1
  shift
fi
if [ "$DEBUGGER" = 1 ]; then OUT=${1:-$ROOT/docs/debugger.png}; else OUT=${1:-$ROOT/docs/screenshot.png}; fi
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
  cmake --build "$ROOT/build" -j "$(nproc 2>/dev/null || echo 2)" --target pixelwren pixelwren-asm
  PIXELWREN=$ROOT/build/app/pixelwren
fi
ASSEMBLER=${PIXELWREN_ASM:-$(dirname "$PIXELWREN")/../tools/asm/pixelwren-asm}

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

SCREEN=1024x600x24
[ "$DEBUGGER" = 1 ] && SCREEN=1600x900x24
Xvfb "$DISPLAY_NUMBER" -screen 0 "$SCREEN" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$DISPLAY_NUMBER
for _ in $(seq 100); do kill -0 "${pids[0]}" 2>/dev/null || break; xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A display already in use answers too (its Xvfb has exited): the picture would be of another screen.
sleep 0.2
kill -0 "${pids[0]}" 2>/dev/null && xdpyinfo >/dev/null 2>&1 ||
  { echo "screenshot: Xvfb did not start on $DISPLAY_NUMBER (is it in use? set SCREENSHOT_DISPLAY)" >&2; exit 1; }

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A window's frame: its client area grown by the frame extents openbox gives it ("X Y W H").
frame_of() {
  local info x y width height left right top bottom
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/.*Width: *//p' <<<"$info")
  height=$(sed -n 's/.*Height: *//p' <<<"$info")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Keeps the rectangle "X Y W H" of a grab of the whole display.
grab() {
  local shot
  read -r x y w h <<<"$1"
  shot=$(mktemp --suffix=.png)
  import -window root "$shot"
  mkdir -p "$(dirname "$OUT")"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$OUT"
  rm -f "$shot"
  echo "screenshot: $OUT"
}

if [ "$DEBUGGER" = 1 ]; then
  labelled=$(mktemp -d)
  trap 'cleanup; rm -rf "$labelled"' EXIT
  "$ASSEMBLER" "$ROOT/roms/demo.asm" "$labelled/demo.ch8" --symbols "$labelled/demo.sym"
  QT_QPA_PLATFORM=xcb "$PIXELWREN" --debugger --break 0x2A0 "$labelled/demo.ch8" >/dev/null 2>&1 &
  pids+=($!)
  window=$(timeout 20 xdotool search --sync --name "^$TITLE\$" | head -n 1)
  debugger=$(timeout 20 xdotool search --sync --name "^Pixelwren - Debugger\$" | head -n 1)
  sleep 1
  xdotool windowactivate --sync "$debugger" 2>/dev/null || xdotool windowfocus --sync "$debugger"
  for _ in 1 2 3 4; do xdotool key F11; sleep 0.3; done
  sleep 0.5
  read -r ax ay aw ah < <(frame_of "$window")
  read -r bx by bw bh < <(frame_of "$debugger")
  left=$((ax < bx ? ax : bx)) top=$((ay < by ? ay : by))
  right=$((ax + aw > bx + bw ? ax + aw : bx + bw)) bottom=$((ay + ah > by + bh ? ay + ah : by + bh))
  grab "$left $top $((right - left)) $((bottom - top))"
  exit 0
fi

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

grab "$(frame_of "$window")"
