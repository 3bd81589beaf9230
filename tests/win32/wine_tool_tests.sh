#!/usr/bin/env bash
# quillmark-tool.exe under Wine against the Linux tool: every command on the
# demo folder gives the same bytes (texts, icon images, archives) or the same
# pixels (pictures, sheets, GIFs with their delays); then a folder named in
# Cyrillic and CJK and one whose path is longer than 260 characters, in both
# exes. The Windows commands run from one batch file: one start of Wine.
# Usage: wine_tool_tests.sh WINDOWS_BUILD HOST_BUILD WORK DEMO
#   called by wine_tests.sh, whose Wine prefix and X server it uses.
set -euo pipefail
win=$(cd "$1" && pwd)
host=$(cd "$2" && pwd)
work=$3/tool
demo=$4
mkdir -p "$work/linux" "$work/windows"

wine=${QUILLMARK_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
tool=$host/tools/quillmark_tool/quillmark-tool
exe=$win/tools/quillmark_tool/quillmark-tool.exe
viewer=$win/src/win32/quillmark.exe
compare=$host/tests/win32/picture_compare
fail() {
  echo "wine tool tests: $*" >&2
  exit 1
}
quiet() { grep -v 'wine32 is missing\|multiarch\|apt-get install wine32\|dpkg --add-architecture' || true; }
winpath() { echo "Z:${1//\//\\}"; }

icon=$("$tool" entries "$demo" | head -1 | cut -f2)
icon=${icon%.SHP}
[ -n "$icon" ] || fail "the demo folder lists no icon"
second=$("$tool" entries "$demo" | sed -n 2p | cut -f2)

# Each command once on each system, as NAME and its arguments, where @IN@ is
# the demo folder and @OUT@ the system's output folder; the results go to
# OUT/NAME.out, OUT/NAME.err and OUT/NAME.code.
commands=(
  "list|list @IN@"
  "list-json|list --json --sort icon @IN@"
  "check|check @IN@"
  "check-json|check --json --level warning @IN@"
  "entries|entries @IN@"
  "extract|extract @IN@ $icon.SHP @OUT@/extract.shp"
  "export|export --scale 2 @IN@ $icon @OUT@/export.png"
  "export-sheet|export --sheet @IN@ $icon @OUT@/sheet.png"
  "export-gif|export --gif @IN@ $icon @OUT@/views.gif"
  "import|import @OUT@/sheet.png @OUT@/import.shp"
  "pack|pack --put $second=@OUT@/import.shp -o @OUT@/packed.dat @IN@"
  "diff|diff @IN@/vostrel.dat @OUT@/packed.dat"
  "export-all|export-all @IN@ @OUT@/all"
  "missing|list @OUT@/nowhere"
)

echo "-- quillmark-tool: the Linux tool's answers"
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  words=${entry#*|}
  words=${words//@IN@/$demo}
  words=${words//@OUT@/$work/linux}
  set +e
  # shellcheck disable=SC2086 # the words are the arguments
  "$tool" $words >"$work/linux/$name.out" 2>"$work/linux/$name.err"
  echo $? >"$work/linux/$name.code"
  set -e
done

echo "-- quillmark-tool.exe: the same commands, from one batch file"
batch=$work/commands.bat
{
  echo "@echo off"
  for entry in "${commands[@]}"; do
    name=${entry%%|*}
    words=${entry#*|}
    words=${words//@IN@/$(winpath "$demo")}
    words=${words//@OUT@/$(winpath "$work/windows")}
    out=$(winpath "$work/windows/$name")
    echo "\"$(winpath "$exe")\" $words >\"$out.out\" 2>\"$out.err\""
    echo "echo %ERRORLEVEL% >\"$out.code\""
  done
} | sed 's/$/\r/' >"$batch"
start=$(date +%s%N)
"$wine" cmd /c "$(winpath "$batch")" 2>&1 | quiet || true # each exit code is in its file
echo "   $((($(date +%s%N) - start) / 1000000)) ms for ${#commands[@]} commands"

# A text with FOLDER as @OUT@: the Windows tool names the paths it was given
# as Windows does, each backslash escaped as every backslash of a message is.
as_linux() {
  local text=$1 folder=$2 windows
  windows=$(winpath "$folder")
  text=${text//\\\\/\\}
  text=${text//"$windows"/@OUT@}
  printf '%s' "${text//"$folder"/@OUT@}" | sed 's|\\|/|g'
}
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  linux_code=$(tr -d ' \r' <"$work/linux/$name.code")
  windows_code=$(tr -d ' \r' <"$work/windows/$name.code")
  [ "$linux_code" = "$windows_code" ] ||
    fail "$name ended with $windows_code on Windows, $linux_code on Linux: $(head -c 300 "$work/windows/$name.err")"
  cmp -s "$work/linux/$name.out" "$work/windows/$name.out" ||
    {
      diff <(as_linux "$(cat "$work/windows/$name.out")" "$work/windows") \
        <(as_linux "$(cat "$work/linux/$name.out")" "$work/linux") | head -5 >&2
      fail "$name printed other bytes"
    }
done
echo "   ${#commands[@]} commands: the same exit codes and standard output"
# Messages name the system's paths; their words are the same.
[ "$(as_linux "$(cat "$work/windows/missing.err")" "$work/windows")" = \
  "$(as_linux "$(cat "$work/linux/missing.err")" "$work/linux")" ] ||
  fail "a missing folder's message differs: $(cat "$work/windows/missing.err")"
for file in extract.shp import.shp packed.dat; do
  cmp "$work/linux/$file" "$work/windows/$file" || fail "$file differs"
done
# The contact sheet names the archive by the path given. Its list of the
# pictures written holds their sizes and hashes, which differ with the PNG
# library: the pictures themselves are compared by pixel below.
sheet_of() {
  sed '/^<!-- quillmark-tool export-all pictures$/,/^-->$/d' "$1"
}
[ "$(as_linux "$(sheet_of "$work/windows/all/index.html")" "$demo")" = \
  "$(as_linux "$(sheet_of "$work/linux/all/index.html")" "$demo")" ] || fail "the contact sheet differs"
grep -q '^<!-- quillmark-tool export-all pictures$' "$work/windows/all/index.html" ||
  fail "the contact sheet lists no pictures written"
echo "   extract.shp, import.shp, packed.dat and the contact sheet: the same bytes"
for picture in export.png sheet.png views.gif; do
  "$compare" pixels "$work/linux/$picture" "$work/windows/$picture" | sed "s/^/   $picture: /" ||
    fail "$picture differs"
done
pictures=0
for picture in "$work/linux/all"/*.png; do
  "$compare" pixels "$picture" "$work/windows/all/$(basename "$picture")" >/dev/null ||
    fail "export-all's $(basename "$picture") differs"
  pictures=$((pictures + 1))
done
[ "$(find "$work/linux/all" -type f | wc -l)" -eq "$(find "$work/windows/all" -type f | wc -l)" ] ||
  fail "export-all wrote other files"
echo "   export-all: $pictures pictures, pixel for pixel"
# The sheet's text chunk reads back on the other system: each imports the
# other's sheet to the same image.
"$tool" import "$work/windows/sheet.png" "$work/linux/cross.shp" >/dev/null
cmp "$work/linux/cross.shp" "$work/linux/import.shp" || fail "the Windows sheet imports otherwise on Linux"
echo "   the Windows sheet imports on Linux to the same image"

echo "-- a folder named outside the code page, and a path past 260 characters"
named=$work/Дмитрий\ 游戏
cp -r "$demo" "$named"
long=$work/long
while [ ${#long} -lt 300 ]; do
  long=$long/folder-of-a-long-path-$(( ${#long} % 7 ))
done
mkdir -p "$long"
cp -r "$demo"/. "$long"
"$tool" list "$demo" >"$work/linux.list"
"$tool" export "$demo" "$icon" "$work/linux/export-1x.png"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 "$host/src/qt/quillmark" \
  --screenshot "$work/linux-view4.png" --view 4 "$demo"
for folder in "$named" "$long"; do
  "$wine" "$exe" list "$(winpath "$folder")" 2>"$work/folder.err" >"$work/folder.list" ||
    { quiet <"$work/folder.err"; fail "list in ${folder:0:60}... failed"; }
  cmp -s "$work/folder.list" "$work/linux.list" || fail "list in ${folder:0:60}... differs"
  "$wine" "$exe" export "$(winpath "$folder")" "$icon" "$(winpath "$folder/picture.png")" 2>&1 | quiet
  "$compare" pixels "$work/linux/export-1x.png" "$folder/picture.png" >/dev/null ||
    fail "export into ${folder:0:60}... differs"
  "$wine" "$viewer" --screenshot "$(winpath "$folder/screen.png")" --view 4 "$(winpath "$folder")" \
    2>&1 | quiet
  [ -s "$folder/screen.png" ] || fail "the viewer pictured nothing in ${folder:0:60}..."
  "$compare" icons "$work/linux-view4.png" "$folder/screen.png" >/dev/null ||
    fail "the viewer's icons in ${folder:0:60}... differ"
done
echo "   list, export and the viewer's screenshot as on Linux in both"
