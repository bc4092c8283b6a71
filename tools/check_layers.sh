#!/usr/bin/env bash
# Fails on an include that crosses a layer the wrong way (the layers table of docs/ARCHITECTURE.md).
#   tools/check_layers.sh [ROOT]   checks ROOT's sources (the project's by default)
# The build's per-layer include folders already refuse a folder a layer may not see; this also
# keeps the rules inside a folder: core, display and frontend see only the host interface, and
# no layer below host/qt and app/ includes a Qt or SDL header.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

interface='host/host\.h|host/pump\.h|host/surface\.h|host/text_box\.h|host/user_event\.h|host/debug_view\.h'
allowed() {   # layer -> the extended regular expression of what it may include
  case $1 in
    common)   echo 'common/' ;;
    romdb)    echo 'common/|romdb/' ;;
    host)     echo 'common/|host/[^/]+$' ;;
    core)     echo "common/|core/|$interface" ;;
    display)  echo "common/|core/|display/|$interface" ;;
    frontend) echo "common/|core/|display/|frontend/|romdb/|$interface" ;;
    qt)       echo 'common/|host/qt/|host/(host|pump|surface|text_box|user_event|debug_view)\.h' ;;
  esac
}

failures=0
while IFS= read -r file; do
  case $file in
    common/*) layer=common ;;
    romdb/*) layer=romdb ;;
    host/qt/*) layer=qt ;;
    host/*) layer=host ;;
    core/*) layer=core ;;
    display/*) layer=display ;;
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
done < <(find common romdb host core display frontend -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures include(s) cross a layer the wrong way (see docs/ARCHITECTURE.md)" >&2
  exit 1
fi
echo "check_layers: every include keeps to its layer"
