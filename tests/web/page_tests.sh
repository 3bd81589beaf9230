#!/usr/bin/env bash
# The page's tests: builds the page once, prepares the folders and the Linux
# build's pictures and lines, runs every page test in one headless Chromium
# (page_test.mjs), then compares the page's icon cells and texts with the
# Linux build's (picture_compare).
#   tests/web/page_tests.sh HOST_BUILD    e.g. build/test
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
host=$(cd "$1" && pwd)
linux=$host/src/qt/quillmark
compare=$host/tests/win32/picture_compare
tool=$host/tools/quillmark_tool/quillmark-tool
for program in "$linux" "$compare" "$tool" "$host/tools/make_demo_data"; do
  [ -x "$program" ] || { echo "page tests: $program is not built" >&2; exit 1; }
done
[ -d tests/web/node_modules/playwright-core ] || scripts/setup web

started=$(date +%s.%N)
scripts/web >"${TMPDIR:-/tmp}/quillmark-web-build.log" 2>&1 ||
  { cat "${TMPDIR:-/tmp}/quillmark-web-build.log" >&2; echo "page tests: the page did not build" >&2; exit 1; }
built=$(date +%s.%N)

work=$(mktemp -d)
# QUILLMARK_WEB_KEEP=1 keeps the folders and pictures, and says where.
if [ -n "${QUILLMARK_WEB_KEEP:-}" ]; then
  echo "page tests: working in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
# The codec tests against the page's PNG half, under Node.
failed=0
if ! NODE_PATH=/usr/share/nodejs cmake --build build/web --target export_web_tests >"$work/codec-build.log" 2>&1; then
  cat "$work/codec-build.log" >&2
  echo "FAIL the codec tests did not build for the browser" >&2
  failed=1
elif node build/web/tests/export_web_tests.js >"$work/codec-tests.log" 2>&1; then
  echo "ok   codec tests over the page's libraries: $(sed -n 's/^\[  PASSED  \] //p' "$work/codec-tests.log")"
else
  cat "$work/codec-tests.log" >&2
  echo "FAIL the codec tests over the page's libraries" >&2
  failed=1
fi

export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1
demo=$work/demo
"$host/tools/make_demo_data" "$demo" >/dev/null

# The demo folder with its names in capitals, as copied from a Windows disc.
mkdir "$work/capitals"
for file in "$demo"/*; do
  name=$(basename "$file")
  cp "$file" "$work/capitals/${name^^}"
done

# The Linux build's pictures: both orders in view 4, and every view of the
# class order.
export XDG_RUNTIME_DIR=$work
shot() { "$linux" --screenshot "$work/linux-$1-$2.png" --sort "$1" --view "$2" "$demo"; }
# Two at a time: each is mostly Qt's start.
shots=("icon 4" "class 1" "class 2" "class 3" "class 4" "class 5" "class 6" "class 7" "class 8"
  "class 9")
for request in "${shots[@]}"; do
  # shellcheck disable=SC2086 # order and view, two words
  shot $request &
  if [ "$(jobs -rp | wc -l)" -ge 2 ]; then wait -n; fi
done
wait

# A unit name too long for its cell, for the tooltip.
cp -r "$demo" "$work/long-name"
sed -i 's/^Bre Flak Battery/Bre Flak Battery of the Northern Marches, Second Line/' "$work/long-name/equip97.txt"

# The tool's listing, which the page's copied rows equal, and its check,
# which the page's problems table shows.
"$tool" list --sort class "$demo" >"$work/tool-class.tsv"
"$tool" check "$demo" >"$work/tool-check.tsv" 2>/dev/null && true
# The demo with its last two records past the count: a warning and two
# infos beside the errors, for the problems table's levels.
cp -r "$demo" "$work/levels"
python3 - "$work/levels/equip97.eqp" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<H', data, 0, struct.unpack_from('<H', data)[0] - 2)
open(sys.argv[1], 'wb').write(data)
PY
for level in error warning info; do
  "$tool" check --level "$level" "$work/levels" >"$work/tool-check-$level.tsv" 2>/dev/null && true
done

# A long listing: the demo's records again and again; and the same with
# every icon's bytes past the archive's end, so its paints fail during "GO".
python3 - "$demo/equip97.eqp" "$work/large" <<'PY'
import os, shutil, struct, sys
source, target = sys.argv[1], sys.argv[2]
data = open(source, 'rb').read()
count = struct.unpack_from('<H', data)[0]
records = [data[2 + 73 * i: 2 + 73 * (i + 1)] for i in range(count)]
rows = [records[0]] + [records[1 + i % (count - 1)] for i in range(3000)]
os.makedirs(target)
for name in ('equip97.txt', 'gui97.txt', 'vostrel.dat'):
    shutil.copy(os.path.join(os.path.dirname(source), name), target)
with open(os.path.join(target, 'equip97.eqp'), 'wb') as out:
    out.write(struct.pack('<H', len(rows)) + b''.join(rows))
PY
cp -r "$work/large" "$work/large-bad-icon"
entries=$(od -An -tu4 -N4 "$demo/vostrel.dat" | tr -d ' ')
truncate -s $((4 + 17 * entries + 8)) "$work/large-bad-icon/vostrel.dat"

# Damaged folders, each with the lines the Linux build's picture writes (the
# start-up load's, then "GO"'s), its folder named as the page names a folder
# of loose files.
mkdir "$work/damaged"
damage() {
  local name=$1
  cp -r "$demo" "$work/damaged/$name"
  shift
  (cd "$work/damaged/$name" && "$@")
}
damage no-equipment rm equip97.eqp
damage no-unit-names rm equip97.txt
damage no-country-names rm gui97.txt
damage no-archive rm vostrel.dat
damage short-archive truncate -s 10 vostrel.dat
damage short-equipment truncate -s 300 equip97.eqp
damage empty-unit-names truncate -s 0 equip97.txt
{
  echo '['
  separator=''
  for folder in "$work/damaged"/*; do
    name=$(basename "$folder")
    "$linux" --screenshot "$work/linux-$name.png" "$folder" 2>"$work/linux-$name.err" && true
    lines=$(cat "$work/linux-$name.err")
    lines=${lines//"$folder"//game}
    python3 -c 'import json, sys; print(sys.argv[1] + json.dumps({"name": sys.argv[2], "lines": sys.argv[3].splitlines()}))' \
      "$separator" "$name" "$lines"
    separator=','
  done
  echo ']'
} >"$work/damaged.json"
# The demo with every icon's frame count 3: each enlarge view says so.
cp -r "$demo" "$work/damaged-icons"
python3 - "$work/damaged-icons/vostrel.dat" <<'PY'
import struct, sys
archive = bytearray(open(sys.argv[1], 'rb').read())
count = struct.unpack_from('<I', archive)[0]
for slot in range(count):
    entry = 4 + 17 * slot
    offset = struct.unpack_from('<I', archive, entry)[0]
    name = bytes(archive[entry + 4:entry + 17]).split(b'\0')[0]
    if name.upper().endswith(b'.SHP') and offset + 8 <= len(archive):
        struct.pack_into('<I', archive, offset + 4, 3)
open(sys.argv[1], 'wb').write(archive)
PY
prepared=$(date +%s.%N)

QUILLMARK_WEB_BUILD=$root/build/web QUILLMARK_TOOL=$tool QUILLMARK_LINUX=$linux node tests/web/page_test.mjs "$work" || failed=1

# The page's pictures and texts against the Linux build's.
compared=0
for picture in "$work"/page-*.png; do
  [ -f "$picture" ] || continue
  name=$(basename "$picture" .png)
  linux_name=${name#page-}
  if "$compare" icons "$work/linux-${linux_name%-dropped}.png" "$picture" >"$work/$name.compare" 2>&1; then
    compared=$((compared + 1))
  else
    cat "$work/$name.compare" >&2
    echo "FAIL the page's icon cells in $name differ from the Linux build's" >&2
    failed=1
  fi
done
echo "ok   icon cells: $compared pictures of the page equal the Linux build's"
texts() {
  if "$compare" texts "$1" "$2" "$3" >"$work/texts.compare" 2>&1; then
    echo "ok   texts: $(basename "$3") equals the Linux listing"
  else
    cat "$work/texts.compare" >&2
    echo "FAIL texts: $(basename "$3") differs from the Linux listing" >&2
    failed=1
  fi
}
texts "$demo" class "$work/page-class.tsv"
texts "$demo" icon "$work/page-icon.tsv"
texts "$work/large" icon "$work/page-large-icon.tsv"
texts "$demo" class "$work/page-dropped.tsv"
ended=$(date +%s.%N)
printf 'page tests: %.1f s (page build %.1f s, folders and Linux pictures %.1f s, browser and compare %.1f s)\n' \
  "$(echo "$ended - $started" | bc)" "$(echo "$built - $started" | bc)" \
  "$(echo "$prepared - $built" | bc)" "$(echo "$ended - $prepared" | bc)"
exit "$failed"
