#!/usr/bin/env bash
# Writes the seed corpus: small ROMs of this project's own, each with a script of actions.
# Layout of an input: settings byte, ROM length (2 bytes, high first), ROM, then events of
# three bytes [op][when][value] (fuzz/session.h). Run from anywhere; rewrites fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/corpus"

# ev ACTION MODE WHEN VALUE -> the three bytes of one event, as hex
ev() { printf '%02x%02x%02x' $(( ($1) | ($2) << 4 | (($4) >> 8) << 6 )) "$3" $(( ($4) & 255 )); }
# seed NAME SETTINGS ROMHEX EVENTHEX...
seed() {
  local name=$1 settings=$2 rom=$3; shift 3
  local len=$(( ${#rom} / 2 ))
  local hex
  hex=$(printf '%02x%02x%02x' "$settings" $((len >> 8)) $((len & 255)))$rom$(IFS=; echo "$*")
  printf '%s' "$hex" | sed 's/../\\x&/g' | xargs -0 printf '%b' > "$name"
}
# on MACHINE seed ...: the same, run on a machine of its own ("PWM" and the byte: the row of
# kMachines, 0xFF for --machine auto).
on() {
  local machine=$1; shift 2
  seed "$@"
  { printf 'PWM'; printf '%b' "\\x$(printf '%02x' "$machine")"; cat "$1"; } > "$1.tmp" && mv "$1.tmp" "$1"
}
# Actions: 0 KeyDown 1 KeyDownBound 2 KeyUp 3 Reset 4 Pause 5 Button 6 Debug 7 Speed 8 Tick
#          9 OpenRom 10 OpenOther 11 DropFile 12 About 13 Exit/KeyUp 14 Unload/Tick 15 OpenCancel
# Modes: 0 any pump, 1 handler pump, 2 wait pump, 3 the host's script (clock steps)

# Draws digits from the font, waits for a key between them.
seed draw-and-wait $((1 | 2 << 4)) 00E06005610300006A02F029D015F20A7001A21212081208 \
  "$(ev 1 2 3 4)" "$(ev 2 0 2 0)" "$(ev 1 2 1 9)" "$(ev 3 1 0 0)" "$(ev 1 2 5 0)" "$(ev 13 0 40 0)"
# The 128x64 mode: a 16x16 sprite, scrolls in every direction, back to 64x32.
seed schip-scroll $((8 | 1 << 4)) 00FFA2186010611CD01000FB00FC00C300C100FED01512020000FFFF8181818181818181818181818181FFFF \
  "$(ev 8 0 10 0)" "$(ev 3 3 30 0)" "$(ev 6 0 5 0)" "$(ev 7 0 20 11)"
# Calls itself until the 257-entry stack is full, then runs again after a Reset.
seed deep-calls $((2 << 4)) 60012202 "$(ev 3 3 255 0)" "$(ev 3 0 9 0)" "$(ev 4 0 3 0)" "$(ev 4 3 9 0)"
# Returns with an empty stack.
seed empty-return 0 00EE "$(ev 3 0 1 0)" "$(ev 9 0 1 0)"
# Stores, loads and converts near the end of memory, then past it.
seed memory-edge $((3 << 4)) AFF060FF6103F033F1551FFEAFFEF065F11EF01EF233 "$(ev 3 3 40 0)" "$(ev 11 0 3 9)"
# Both timers, the delay timer read back in a loop.
seed timers $((1 << 4 | 1)) 6020F0156105F118F1073100120612 "$(ev 8 0 3 0)" "$(ev 14 0 50 0)" "$(ev 4 2 4 0)" "$(ev 4 0 30 0)"
# Random numbers drawn as sprites, with the Debug box toggled while it runs.
seed random-sprites 0 C0FFC13FC21FA300F21ED015E09E1200 "$(ev 6 1 2 0)" "$(ev 6 1 2 0)" "$(ev 0 0 9 103)" "$(ev 2 0 2 0)"
# Jumps to an odd address, where the same bytes decode as other instructions.
seed odd-and-end 0 12031FFF00001FFD "$(ev 3 3 100 0)" "$(ev 10 0 5 5)" "$(ev 10 0 5 6)"
# No program: a rebinding inside a rebinding, keys of every kind, Reset inside both.
seed nested-rebinding $((4 | 1 << 4)) "" "$(ev 5 0 0 3)" "$(ev 5 2 2 4)" "$(ev 0 2 2 65)" "$(ev 5 2 1 15)" \
  "$(ev 3 2 3 0)" "$(ev 0 0 4 1005)" "$(ev 5 0 1 1000)" "$(ev 0 2 1 66)"
# Every kind of bad file through Open ROM and through a dropped file.
seed bad-files 0 6001 "$(ev 10 0 1 0)" "$(ev 10 0 1 1)" "$(ev 10 0 1 2)" "$(ev 10 0 1 3)" "$(ev 10 0 1 4)" \
  "$(ev 10 0 1 5)" "$(ev 10 0 1 6)" "$(ev 10 0 1 7)" "$(ev 10 0 1 8)" "$(ev 11 0 1 6)" "$(ev 15 0 1 0)" "$(ev 12 0 1 0)"
# Paused from the start, Speed changes of every size, unpaused by the script.
seed paused-speeds $((0x80 | 3)) 7001E1A11200 "$(ev 7 0 3 1023)" "$(ev 7 0 3 0)" "$(ev 4 3 50 0)" "$(ev 7 2 9 9)"
# FX0A waiting while Open ROM restarts the same program, then Exit from a nested wait.
seed restart-in-wait $((8 | 2 << 4)) F10AF20A1200 "$(ev 9 2 5 0)" "$(ev 5 2 3 7)" "$(ev 3 2 2 0)" "$(ev 13 2 3 1023)"
# Climbs I by 255 a step from 0xFFF with FX1E, then by 1, storing, converting and loading at
# every step until the accesses leave memory.
seed index-climb $((1 << 4)) 60FFAFFF6110F01E71FF310012066001F333FF55FF65F01E1210 "$(ev 3 3 200 0)" "$(ev 4 1 2 0)" "$(ev 4 1 9 0)"
# Jumps as far as a jump reaches (0xFFE, the top of the classic 4 KB).
seed far-jump 0 1FFE "$(ev 3 3 20 0)" "$(ev 9 0 30 0)"
# In the 128x64 mode, climbs I to the end of memory drawing 16x16 and 8x15 sprites from there.
seed sprite-at-end $((2 << 4)) 00FF60FFAFFF6110F01E71FF310012086001D120D12FF01E1212 "$(ev 6 0 9 0)" "$(ev 3 3 250 0)"
# A full 7,681-byte ROM: BFFF with V0 = FF jumps to 0x10FE, from where an always-taken skip
# every four bytes walks to 0x1FFE and over the end of memory (963 instructions).
walk=$(printf '60FFBFFF%*s' $(( (0x10FE - 0x204) * 2 )) '' | tr ' ' '0')
while [ $(( ${#walk} / 2 )) -lt 7681 ]; do walk+=30FF; done
seed walk-off-the-end 0 "${walk:0:15362}" "$(ev 8 3 255 0)" "$(ev 8 3 255 0)" "$(ev 8 3 255 0)" "$(ev 3 3 255 0)"
# The same programs on the frame-paced machines: digits and key waits on CHIP-8, the 128x64 mode
# and its scrolls on SUPER-CHIP, memory's edge at the top of the classic 4 KB, the timers on Modern
# CHIP-8, XO-CHIP's planes and long loads, and a ROM opened under --machine auto.
on 1 seed chip8-draw-and-wait $((1 | 2 << 4)) 00E06005610300006A02F029D015F20A7001A21212081208 \
  "$(ev 1 2 3 4)" "$(ev 2 0 2 0)" "$(ev 1 2 1 9)" "$(ev 3 1 0 0)" "$(ev 1 2 5 0)" "$(ev 13 0 40 0)"
on 2 seed schip-scroll-frames $((8 | 1 << 4)) 00FFA2186010611CD01000FB00FC00C300C100FED01512020000FFFF8181818181818181818181818181FFFF \
  "$(ev 8 0 10 0)" "$(ev 3 3 30 0)" "$(ev 6 0 5 0)" "$(ev 7 0 20 11)"
on 1 seed chip8-memory-edge $((3 << 4)) AFF060FF6103F033F1551FFEAFFEF065F11EF01EF233 "$(ev 3 3 40 0)" "$(ev 11 0 3 9)"
on 3 seed modern-timers $((1 << 4 | 1)) 6020F0156105F118F1073100120612 "$(ev 8 0 3 0)" "$(ev 14 0 50 0)" "$(ev 4 2 4 0)"
# XO-CHIP: both planes selected, I loaded long (F000 NNNN) near the top of its 64 KB, a sprite
# drawn from there on both planes, a skip over the long load.
on 6 seed xochip-planes $((1 << 4)) F301F000FFF0D01F3000F000FFFFD0111208 "$(ev 3 3 40 0)" "$(ev 1 0 5 3)"
on 255 seed auto-open $((8 | 2 << 4)) F10AF20A1200 "$(ev 9 2 5 0)" "$(ev 0 0 9 103)" "$(ev 2 0 2 0)" "$(ev 11 0 3 9)"
