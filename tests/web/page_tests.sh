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
for program in "$linux" "$compare" "$host/tools/make_demo_data"; do
  [ -x "$program" ] || { echo "page tests: $program is not built" >&2; exit 1; }
done
[ -d tests/web/node_modules/playwright-core ] || scripts/setup web

started=$(date +%s.%N)
scripts/web >/dev/null
built=$(date +%s.%N)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
shot() { "$linux" --screenshot "$work/linux-$1-$2.png" --sort "$1" --view "$2" "$demo"; }
shot icon 4
for view in 1 2 3 4 5 6 7 8 9; do shot class "$view"; done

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

# Damaged folders, each with the line the Linux build writes for its first
# error, its folder named as the page names a folder of loose files.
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
    line=$(head -n 1 "$work/linux-$name.err")
    line=${line//"$folder"//game}
    python3 -c 'import json, sys; print(sys.argv[1] + json.dumps({"name": sys.argv[2], "line": sys.argv[3]}))' \
      "$separator" "$name" "$line"
    separator=','
  done
  echo ']'
} >"$work/damaged.json"
prepared=$(date +%s.%N)

QUILLMARK_WEB_BUILD=$root/build/web node tests/web/page_test.mjs "$work"

failed=0
for picture in "$work"/page-*.png; do
  name=$(basename "$picture" .png)
  "$compare" icons "$work/linux-${name#page-}.png" "$picture" >"$work/$name.compare" 2>&1 ||
    { cat "$work/$name.compare" >&2; echo "FAIL the page's $name differs from Linux" >&2; failed=1; }
done
echo "ok   icon cells: $(ls "$work"/page-*.png | wc -l) pictures equal the Linux build's"
for order in class icon; do
  "$compare" texts "$demo" "$order" "$work/page-$order.tsv" >"$work/texts-$order.compare" 2>&1 ||
    { cat "$work/texts-$order.compare" >&2; echo "FAIL the page's $order listing differs" >&2; failed=1; }
done
"$compare" texts "$work/large" icon "$work/page-large-icon.tsv" >"$work/texts-large.compare" 2>&1 ||
  { cat "$work/texts-large.compare" >&2; echo "FAIL the second GO's listing differs" >&2; failed=1; }
echo "ok   texts: both orders, and the second GO's, equal the Linux listing"
ended=$(date +%s.%N)
printf 'page tests: %.1f s (page build %.1f s, folders and Linux pictures %.1f s, browser and compare %.1f s)\n' \
  "$(echo "$ended - $started" | bc)" "$(echo "$built - $started" | bc)" \
  "$(echo "$prepared - $built" | bc)" "$(echo "$ended - $prepared" | bc)"
exit "$failed"
