#!/usr/bin/env bash
# Fails on an include that crosses a layer the wrong way (the layers table of docs/ARCHITECTURE.md),
# on a library that links one above it, and on code outside the machine's two kinds that asks which
# machine runs.
#   tools/check_layers.sh [ROOT]   checks ROOT's sources and CMakeLists.txt (the project's by default)
# The build's per-layer include folders already refuse a folder a layer may not see; this also
# keeps the rules inside a library: core and frontend see only the host interface, the machine's two
# kinds (core/described/, core/classic/) see what core shares but not each other, and no layer
# below host/qt and app/ includes a Qt or SDL header. The
# layers' libraries link downward only, so that the link graph is as free of cycles as the include
# graph: a library may not link another for its code alone ($<LINK_ONLY:...>, a call upward that
# no include shows).
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

interface='host/host\.h|host/pump\.h|host/surface\.h|host/text_box\.h|host/user_event\.h|host/debug_view\.h|host/keys_help\.h'
allowed() {   # layer -> the extended regular expression of what it may include
  case $1 in
    common)   echo 'common/' ;;
    romdb)    echo 'common/|romdb/' ;;
    host)     echo 'common/|host/[^/]+$' ;;
    core)      echo "common/|core/|$interface" ;;
    described) echo "common/|core/[^/]+$|core/described/|$interface" ;;
    classic)   echo "common/|core/[^/]+$|core/classic/|$interface" ;;
    frontend)  echo "common/|core/|frontend/|romdb/|tools/asm/(code_walk|forms|disassembler)\.h|$interface" ;;
    qt)       echo 'common/|host/qt/|host/(host|pump|surface|text_box|user_event|debug_view|pattern_player|shown_screen|keys_help)\.h' ;;
  esac
}

failures=0
while IFS= read -r file; do
  case $file in
    common/*) layer=common ;;
    romdb/*) layer=romdb ;;
    host/qt/*) layer=qt ;;
    host/*) layer=host ;;
    core/described/*) layer=described ;;
    core/classic/*) layer=classic ;;
    core/*) layer=core ;;
    frontend/*) layer=frontend ;;
    *) continue ;;   # app/, tests/, bench/, fuzz/ and tools/ may include everything
  esac
  rule=$(allowed "$layer")
  while IFS= read -r line; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$line")
    case $included in
      \"*\")
        path=${included:1:${#included}-2}
        if ! grep -Eq "^($rule)" <<<"$path"; then
          echo "$file: includes $path, which the $layer layer may not include" >&2
          failures=$((failures + 1))
        fi
        ;;
      \<Q*|\<SDL*)
        if [ "$layer" != qt ]; then
          echo "$file: includes $included: Qt and SDL belong to host/qt and app" >&2
          failures=$((failures + 1))
        fi
        ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find common romdb host core frontend -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# Which machine runs is asked in one place: the two kinds (core/described/, core/classic/), the rows
# (common/machine_rules.h) and the choice of a row's kind (core/kind.h). Anywhere else a difference
# between machines is a named rule of the row or an operation of its kind.
asks='XoChip\(\)|Described\(\)|InstructionSet::|\.instructions[[:space:]]*[!=]=|&k(Described|Classic)Kind\b'
while IFS= read -r file; do
  case $file in
    core/described/* | core/classic/* | common/machine_rules.h | core/kind.h) continue ;;
  esac
  while IFS= read -r hit; do
    echo "$file:${hit%%:*}: asks which machine runs (${hit#*:}): name a rule of the row or an operation of its kind" >&2
    failures=$((failures + 1))
  done < <(grep -nEo "$asks" "$file" || true)
done < <(find common romdb host core frontend app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# The libraries from the lowest up: each may link only those before it.
libraries=(pixelwren_common pixelwren_romdb pixelwren_asm pixelwren_host pixelwren_machine pixelwren_frontend)
rank() {
  local i
  for i in "${!libraries[@]}"; do
    if [ "${libraries[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}
if [ -f CMakeLists.txt ]; then
  if grep -q 'LINK_ONLY' CMakeLists.txt; then
    echo "CMakeLists.txt: a library links another for its code alone (LINK_ONLY)" >&2
    failures=$((failures + 1))
  fi
  while read -r target links; do
    for link in $links; do
      case $link in pixelwren_*) ;; *) continue ;; esac   # a library from outside (PNG::PNG)
      if [ "$(rank "$link")" -lt 0 ] || [ "$(rank "$link")" -ge "$(rank "$target")" ]; then
        echo "CMakeLists.txt: $target links $link, which is not below it" >&2
        failures=$((failures + 1))
      fi
    done
  done < <(sed -n -E 's/^pixelwren_layer\(([a-z_]+) .*LINKS ([^)]*)\).*$/\1 \2/p' CMakeLists.txt)
fi

if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures include(s), link(s) or machine test(s) break the rules of docs/ARCHITECTURE.md" >&2
  exit 1
fi
echo "check_layers: every include and every link keeps to its layer, and only the kinds ask which machine runs"
