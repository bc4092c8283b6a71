#!/usr/bin/env bash
# Host instructions, counted by callgrind (the same on any machine, whatever its load), for what
# the interpreter's targets name, through the pixelwren binary as a user runs it, as a table of
# figures per machine:
#   bench/count.sh BUILD_DIR [MACHINE...]     (default: every machine row)
# Each per-instruction figure is the difference between two runs of different lengths, divided
# by the difference in instructions, so that start-up and the end of the run cancel out. The
# frame-paced machines run 10,000 instructions a frame (--ipf 10000), so a frame's end is spread
# thin. The runs go side by side (COUNT_JOBS, default 4).
set -euo pipefail
build=$1
shift
bin=$build/app/pixelwren
machines=("$@")
[ ${#machines[@]} -gt 0 ] || machines=(pixelwren chip8 schip modernChip8 chip48 superchip1 xochip legacySchip twoPageChip8)
jobs=${COUNT_JOBS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The register loop: 200: V0 := 1, then 202: V0 += 1, V0 += V0 (VF the carry), V0 -= V0,
# V0 &= V1, back to 202.
printf '\x60\x01\x70\x01\x80\x14\x80\x15\x80\x12\x12\x02' >"$work/loop.ch8"
printf '\x12\x00' >"$work/two.ch8"
# A sprite and a jump: 200: I := 210, 202: nothing on the one-plane machines (V0 := 0), both
# planes on XO-CHIP (F301), then 204: an 8x15 sprite at (V0, V1), back to 204. Its 15 rows of
# eight lit pixels each at 210.
sprite_rows=$(printf '\\xFF%.0s' $(seq 15))
printf '\xA2\x10\x60\x00\xD0\x1F\x12\x04\x00\x00\x00\x00\x00\x00\x00\x00'"$sprite_rows" >"$work/sprite.ch8"
printf '\xA2\x10\xF3\x01\xD0\x1F\x12\x04\x00\x00\x00\x00\x00\x00\x00\x00'"$sprite_rows" >"$work/sprite2.ch8"
# A clear and a jump (both planes on XO-CHIP): 200: F301 or V0 := 0, 202: 00E0, back to 202.
printf '\x60\x00\x00\xE0\x12\x02' >"$work/clear.ch8"
printf '\xF3\x01\x00\xE0\x12\x02' >"$work/clear2.ch8"

machine_options() {  # machine: the options that choose it
  if [ "$1" = pixelwren ]; then echo "--machine pixelwren"; else echo "--machine $1 --ipf 10000"; fi
}

# One job a line: KEY ROM INSTRUCTIONS OPTIONS...; its count goes to $work/KEY.
jobs_file=$work/jobs
: >"$jobs_file"
job() { echo "$*" >>"$jobs_file"; }
pair() {  # key rom n1 n2 options...: two runs whose difference gives a figure
  local key=$1 rom=$2 n1=$3 n2=$4
  shift 4
  job "$key.a $rom $n1 $*"
  job "$key.b $rom $n2 $*"
}

for m in "${machines[@]}"; do
  opts=$(machine_options "$m")
  pair "$m.loop" loop 1000000 3000000 $opts --no-debug
  pair "$m.back" loop 1000000 3000000 $opts --no-debug --event 999999999999:back
  pair "$m.traced" loop 200000 600000 $opts --trace "$work/trace-$m.txt"
  pair "$m.break" loop 1000000 3000000 $opts --no-debug --break 0x300
  pair "$m.watchv" loop 300000 900000 $opts --no-debug --watch V5
  pair "$m.watchm" loop 300000 900000 $opts --no-debug --watch 0x300:16
  if [ "$m" = xochip ]; then sprite=sprite2 clear=clear2; else sprite=sprite clear=clear; fi
  pair "$m.sprite" $sprite 20000 60000 $opts --no-debug
  pair "$m.clear" $clear 20000 60000 $opts --no-debug
  job "$m.start two 100 $opts"
  job "$m.shot two 100 $opts --screenshot $work/shot-$m.png"
done

run_job() {  # key rom n options...
  local key=$1 rom=$2 n=$3
  shift 3
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" --headless "$work/$rom.ch8" \
    --max-instructions "$n" "$@" 2>&1 | sed -n 's/.*Collected : //p' >"$work/$key"
}
export -f run_job
export bin work
xargs -P "$jobs" -L 1 bash -c 'run_job "$@"' _ <"$jobs_file"

per() {  # what n1 n2 [scale]: the machine $m's host instructions an instruction (or a pair of
  local a b  # them with scale 2)
  a=$(cat "$work/$m.$1.a")
  b=$(cat "$work/$m.$1.b")
  echo $(( (b - a) * ${4:-1} / ($3 - $2) ))
}
millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }
ratio() {  # what n1 n2: the figure and its ratio to the register loop's
  awk -v a="$(per "$1" "$2" "$3")" -v b="$(per loop 1000000 3000000)" 'BEGIN { printf "%d (%.2fx)", a, a / b }'
}
millions_of() { millions "$(cat "$work/$m.$1")"; }
screenshot() { millions $(( $(cat "$work/$m.shot") - $(cat "$work/$m.start") )); }

printf '| %s |' "What"
for m in "${machines[@]}"; do printf ' %s |' "$m"; done
printf '\n|---|'
for _ in "${machines[@]}"; do printf -- '---|'; done
printf '\n'
row() {  # label command...: one line of the table, the command run for each machine ($m)
  local label=$1
  shift
  printf '| %s |' "$label"
  for m in "${machines[@]}"; do printf ' %s |' "$("$@")"; done
  printf '\n'
}
row "register loop, Debug off" per loop 1000000 3000000
row "the same, the step-back record kept" per back 1000000 3000000
row "the same loop traced to a file" per traced 200000 600000
row "one breakpoint never reached (--break 0x300)" ratio break 1000000 3000000
row "--watch V5" ratio watchv 300000 900000
row "--watch 0x300:16" ratio watchm 300000 900000
row "8x15 DXYN and a jump (a pair; both planes on xochip)" per sprite 20000 60000 2
row "00E0 and a jump (a pair; both planes on xochip)" per clear 20000 60000 2
row "start-up and 100 instructions of a 2-byte ROM" millions_of start
row "the same with a screenshot at the end" millions_of shot
row "the screenshot alone (the difference)" screenshot
# The wall time of the default machine's start-up run, the median of 20.
for _ in $(seq 20); do
  s=$(date +%s%N)
  "$bin" --headless "$work/two.ch8" --max-instructions 100 >/dev/null 2>&1
  e=$(date +%s%N)
  echo $(( (e - s) / 1000 ))
done | sort -n | sed -n '10p;11p' | awk '{ t += $1 } END { printf "start-up and 100 instructions, wall time: %.1f ms (median of 20)\n", t / 2000 }'
