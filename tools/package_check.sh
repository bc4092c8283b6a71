#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12, runs it and removes it again:
#   tools/package_check.sh DEB ROOT DISPLAY SHOT.png
# ROOT is a clean root, made once with
#   debootstrap --variant=minbase bookworm ROOT http://deb.debian.org/debian
# and left as it is: the check works in a copy of it (ROOT.check, made afresh each time). DISPLAY is
# an X server of this machine (Xvfb :N with a window manager), whose socket the root is given; the
# window's picture is saved to SHOT.png. Run as root (chroot and mount); needs xdotool and
# ImageMagick's import here. It stops at the first step that fails.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: tools/package_check.sh DEB ROOT DISPLAY SHOT.png" >&2
  exit 64
fi
deb=$(realpath "$1") clean=$(realpath "$2") display=$3 shot=$4
source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=$clean.check
name=$(basename "$deb")

rm -rf "$root"
cp -a "$clean" "$root"
cleanup() {
  for m in tmp/.X11-unix dev/pts dev proc; do
    mountpoint -q "$root/$m" && umount "$root/$m"
  done
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$source_dir/roms/demo.ch8" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== apt-get install ./$name"
in_root apt-get update -qq
# What a desktop has, to see what a file manager would do with a .ch8 file.
in_root apt-get install -y -qq --no-install-recommends desktop-file-utils shared-mime-info xdg-utils >/dev/null
in_root sh -c "cd /tmp && apt-get install -y -qq ./$name" >/dev/null
in_root dpkg -L pixelwren | sort >"$root.files"
for type in "application/x-chip8-rom *.ch8" "text/x-octo *.8o"; do
  read -r mime pattern <<<"$type"
  handler=$(in_root xdg-mime query default "$mime")
  glob=$(grep -cF ":$mime:$pattern" "$root/usr/share/mime/globs2" || true)
  echo "a $pattern file is $mime ($glob glob), opened by $handler: $(grep '^Exec=' "$root/usr/share/applications/$handler")"
  [ "$handler" = pixelwren.desktop ] && [ "$glob" = 1 ]
done

echo "== pixelwren --version"
in_root pixelwren --version

echo "== the headless runner and the assembler"
in_root pixelwren --headless /tmp/demo.ch8 --max-instructions 1000 --screenshot /tmp/demo.png --state /tmp/demo.json
in_root pixelwren-asm --disassemble /tmp/demo.ch8 >"$root/tmp/demo.asm"
printf ': main\n  v1 := 7\n  loop again\n' >"$root/tmp/seven.8o"
in_root pixelwren --headless /tmp/seven.8o --max-instructions 100 --state /tmp/seven.json
grep -q '"V":\[0,7,' "$root/tmp/seven.json" && echo "an Octo source assembled and ran: V1 = 7"
echo "$(wc -c <"$root/tmp/demo.json") bytes of state, $(wc -c <"$root/tmp/demo.png") of screenshot, $(wc -l <"$root/tmp/demo.asm") lines of listing"

# Started as the file manager starts it: the entry's Exec line, the file in the place of %f.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$handler")
read -r -a command <<<"${exec_line/\%f//tmp/demo.ch8}"
echo "== the window on $display: ${command[*]}"
in_root env DISPLAY="$display" "${command[@]}" 2>"$root.window.log" &
window_pid=$!
window=$(DISPLAY=$display xdotool search --sync --name "^Pixelwren - by Orvell")
DISPLAY=$display xdotool windowactivate --sync "$window" 2>/dev/null || true
DISPLAY=$display import -window root "$shot"
echo "window $window, picture in $shot"
DISPLAY=$display xdotool key alt+F4  # the window manager asks the window to close
wait "$window_pid" || true
cat "$root.window.log"

echo "== apt-get remove --purge pixelwren"
in_root apt-get remove --purge -y -qq pixelwren >/dev/null
if in_root dpkg -s pixelwren >/dev/null 2>&1; then
  echo "pixelwren is still installed" >&2
  exit 1
fi
left=0
while IFS= read -r f; do
  if [ -e "$root$f" ] && ! [ -d "$root$f" ]; then echo "left behind: $f" >&2; left=1; fi
  if [ -d "$root$f" ] && [ -z "$(in_root dpkg -S "$f" 2>/dev/null)" ]; then echo "folder left behind: $f" >&2; left=1; fi
done <"$root.files"
if grep -qE 'chip8|octo' "$root/usr/share/applications/mimeinfo.cache" "$root/usr/share/mime/globs2"; then
  echo "the desktop still knows the type" >&2
  left=1
fi
[ "$left" -eq 0 ]
echo "== removed: none of its $(wc -l <"$root.files") paths is left"
