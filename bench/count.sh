#!/usr/bin/env bash
# Host instructions, counted by callgrind (the same on any machine, whatever its load), for what
# the interpreter's targets name, through the pixelwren binary as a user runs it:
#   bench/count.sh BUILD_DIR
# Each per-instruction figure is the difference between two runs of different lengths, divided
# by the difference in instructions, so that start-up and the end of the run cancel out.
set -euo pipefail
bin=$1/app/pixelwren
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The register loop: 200: V0 := 1, then 202: V0 += 1, V0 += V0 (VF the carry), V0 -= V0,
# V0 &= V1, back to 202.
printf '\x60\x01\x70\x01\x80\x14\x80\x15\x80\x12\x12\x02' >"$work/loop.ch8"
printf '\x12\x00' >"$work/two.ch8"

counted() {  # ROM instructions [options...]: the host instructions of one run
  local rom=$1 n=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" --headless "$rom" --max-instructions "$n" "$@" 2>&1 |
    sed -n 's/.*Collected : //p'
}
per_instruction() {  # label n1 n2 [options...]
  local label=$1 n1=$2 n2=$3
  shift 3
  local a b
  a=$(counted "$work/loop.ch8" "$n1" "$@")
  b=$(counted "$work/loop.ch8" "$n2" "$@")
  echo "$label: $(( (b - a) / (n2 - n1) )) host instructions an instruction"
}

per_instruction "register loop, Debug off" 1000000 3000000 --no-debug
per_instruction "register loop, Debug off, the step-back record kept" 1000000 3000000 --no-debug \
  --event 999999999999:back
per_instruction "register loop, traced to a file" 200000 600000 --trace "$work/trace.txt"
echo "start-up and 100 instructions of a 2-byte ROM: $(counted "$work/two.ch8" 100) host instructions"
# The wall time of that run, the median of 20.
for _ in $(seq 20); do
  s=$(date +%s%N)
  "$bin" --headless "$work/two.ch8" --max-instructions 100 >/dev/null 2>&1
  e=$(date +%s%N)
  echo $(( (e - s) / 1000 ))
done | sort -n | sed -n '10p;11p' | awk '{ t += $1 } END { printf "the same run, wall time: %.1f ms (median of 20)\n", t / 2000 }'
