#!/usr/bin/env bash
# The Windows build's tests, under Wine and Xvfb: the cross-built unit tests,
# the screenshots against the Linux build's, a real window driven by keyboard,
# a damaged folder, and the packages, the installer run silently.
# Usage: wine_tests.sh WINDOWS_BUILD HOST_BUILD
#   WINDOWS_BUILD: the cross build (quillmark.exe, the unit tests, the packages)
#   HOST_BUILD: a Linux build with quillmark, make_demo_data and picture_compare
set -euo pipefail
win=$(cd "$1" && pwd)
host=$(cd "$2" && pwd)
work=$win/wine-tests
rm -rf "$work"
mkdir -p "$work"

# Qt's offscreen runs of the Linux build want a runtime folder of their own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

wine=${QUILLMARK_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINEPREFIX=$win/wine
export WINEDEBUG=-all
# No menu entries or icons of the installed program in the caller's home.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
exe=$win/src/win32/quillmark.exe
compare=$host/tests/win32/picture_compare

fail() {
  echo "wine tests: $*" >&2
  exit 1
}
# Wine's own complaint about the missing 32-bit half is no concern here.
quiet() { grep -v 'wine32 is missing\|multiarch\|apt-get install wine32\|dpkg --add-architecture' || true; }
winpath() { echo "Z:${1//\//\\}"; }

echo "-- a fresh Wine prefix"
rm -rf "$WINEPREFIX"
"$wine" wineboot -i 2>&1 | quiet >/dev/null

echo "-- an X server of its own"
display=
for n in $(seq 90 120); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
children=()
cleanup() {
  for pid in "${children[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  kill "$xvfb" 2>/dev/null || true
  "${wine%64}server64" -k 2>/dev/null || wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

echo "-- unit tests of src/data, src/render, src/listing, src/check, src/shell, src/export and the tool"
echo "   under Wine, and the window driven in the tests' own process (win32)"
for t in data render listing check shell export writer tool win32; do
  "$wine" "$win/tests/${t}_tests.exe" --gtest_brief=1 >"$work/$t.log" 2>&1 ||
    { quiet <"$work/$t.log"; fail "${t}_tests failed"; }
  grep -E '^\[  (PASSED|SKIPPED) ' "$work/$t.log" | sed "s/^/   $t: /"
done

echo "-- the command line: the Linux build's answers and exit codes"
linux=$host/src/qt/quillmark
[ "$("$wine" "$exe" --version 2>/dev/null)" = "$(QT_QPA_PLATFORM=offscreen "$linux" --version)" ] ||
  fail "--version differs from the Linux build's"
for usage in "--view 3" "--sort sideways --screenshot x.png" "--bogus" "$work/nowhere"; do
  set +e
  # shellcheck disable=SC2086 # the words are the arguments
  "$wine" "$exe" $usage >/dev/null 2>"$work/usage-windows.txt"
  windows_code=$?
  QT_QPA_PLATFORM=offscreen "$linux" $usage >/dev/null 2>"$work/usage-linux.txt"
  linux_code=$?
  set -e
  [ "$windows_code" -eq 2 ] && [ "$linux_code" -eq 2 ] ||
    fail "\"$usage\" ended with $windows_code on Windows, $linux_code on Linux"
  [ "$(quiet <"$work/usage-windows.txt" | head -1)" = "$(head -1 "$work/usage-linux.txt")" ] ||
    fail "\"$usage\" is answered differently: $(head -1 "$work/usage-windows.txt")"
done
echo "   --version and four usage errors as on Linux"
"$wine" "$exe" --help 2>/dev/null >"$work/help.txt"
if grep -q 'Qt\|--help-all' "$work/help.txt" || ! grep -q 'start /wait' "$work/help.txt"; then
  fail "--help names Qt or says nothing of cmd: $(cat "$work/help.txt")"
fi
echo "   --help without Qt, with the way to read it from cmd"

echo "-- the demo folder, pictured by both builds"
demo=$work/demo
"$host/tools/make_demo_data" "$demo" >/dev/null
for order in class icon; do
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 "$host/src/qt/quillmark" \
    --screenshot "$work/linux-$order.png" --sort "$order" --view 4 "$demo"
  QUILLMARK_SCREENSHOT_TEXTS=$(winpath "$work/windows-$order.txt") \
    "$wine" "$exe" --screenshot "$(winpath "$work/windows-$order.png")" --sort "$order" \
    --view 4 "$(winpath "$demo")" 2>&1 | quiet
  [ -s "$work/windows-$order.png" ] || fail "no Windows picture for the $order order"
  "$compare" icons "$work/linux-$order.png" "$work/windows-$order.png" | sed 's/^/   /'
  "$compare" texts "$demo" "$order" "$work/windows-$order.txt" | sed 's/^/   /'
done

# Waits up to 20 s for a window whose name matches $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}
# Waits up to 20 s for process $1 to end; its exit code in $exit_code.
wait_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1" && exit_code=0 || exit_code=$?
      return 0
    fi
    sleep 0.2
  done
  return 1
}
keys() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  shift
  xdotool key --delay 100 "$@"
}

tests/win32/wine_tool_tests.sh "$win" "$host" "$work" "$demo"

echo "-- the real window: GO by keyboard, Next View, F5, the close request"
"$wine" "$exe" "$(winpath "$demo")" >"$work/window.log" 2>&1 &
run=$!
children+=("$run")
form=$(wait_window '^Quillmark version 1\.6$') || fail "the window did not come"
sleep 1
keys "$form" Tab Return # Tab leads from the grid to "GO"
sleep 3
keys "$form" Tab Return # and on to "Next View"
sleep 2
keys "$form" F5 # the reload lists again in the view shown
sleep 3
xwd -root -silent >"$work/window.xwd"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 "$host/src/qt/quillmark" \
  --screenshot "$work/linux-view2.png" --sort class --view 2 "$demo"
"$compare" icons "$work/linux-view2.png" "$work/window.xwd" | sed 's/^/   /'
keys "$form" alt+F4
wait_exit "$run" || fail "the window did not close"
[ "$exit_code" -eq 0 ] || fail "the window's program ended with $exit_code"
echo "   closed, exit code 0"

echo "-- a damaged folder: one box, and the window still closes"
damaged=$work/damaged
cp -r "$demo" "$damaged"
# The directory stays whole; every icon's bytes lie past the new end.
entries=$(od -An -tu4 -N4 "$damaged/vostrel.dat" | tr -d ' ')
truncate -s $((4 + 17 * entries + 8)) "$damaged/vostrel.dat"
"$wine" "$exe" "$(winpath "$damaged")" >"$work/damaged.log" 2>&1 &
run=$!
children+=("$run")
form=$(wait_window '^Quillmark version 1\.6$') || fail "the window did not come"
sleep 1
keys "$form" Tab Return # "GO": the icon cells fail as they are painted
box=$(wait_window '^quillmark$') || fail "no error box came"
boxes=$(xdotool search --name '^quillmark$' | wc -l)
[ "$boxes" -eq 1 ] || fail "$boxes boxes at once"
keys "$box" Return
sleep 2
keys "$form" Tab Return # "Next View" repaints the same failures: no box
sleep 2
if xdotool search --name '^quillmark$' >/dev/null 2>&1; then
  fail "a failure met before was boxed again"
fi
echo "   one box"
keys "$form" alt+F4
wait_exit "$run" || fail "the damaged folder's window did not close"
[ "$exit_code" -eq 0 ] || fail "the damaged folder's program ended with $exit_code"
echo "   closed, exit code 0"

echo "-- damaged folders' screenshots: the Linux build's lines on standard error"
# The Windows build names a folder as Windows does; the lines are the same
# once it is named as Linux does.
as_linux() {
  local windows line
  windows=$(winpath "$2")
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "${line//"$windows"/$2}"
  done <"$1"
}
noarchive=$work/no-archive
cp -r "$demo" "$noarchive"
rm "$noarchive/vostrel.dat"
nonames=$work/no-names
cp -r "$demo" "$nonames"
rm "$nonames/equip97.txt"
for folder in "$damaged" "$noarchive" "$nonames"; do
  name=$(basename "$folder")
  set +e
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 "$linux" --screenshot "$work/linux-$name.png" \
    "$folder" 2>"$work/linux-$name.err"
  linux_code=$?
  "$wine" "$exe" --screenshot "$(winpath "$work/windows-$name.png")" "$(winpath "$folder")" \
    2>&1 >/dev/null | quiet >"$work/windows-$name.err"
  windows_code=${PIPESTATUS[0]}
  set -e
  [ "$linux_code" -eq 1 ] && [ "$windows_code" -eq 1 ] ||
    fail "$name's screenshot ended with $windows_code on Windows, $linux_code on Linux"
  [ -s "$work/linux-$name.err" ] || fail "$name's screenshot said nothing on Linux"
  as_linux "$work/windows-$name.err" "$folder" >"$work/windows-$name.linux.err"
  diff -u "$work/linux-$name.err" "$work/windows-$name.linux.err" >"$work/$name-lines.diff" ||
    { cat "$work/$name-lines.diff" >&2; fail "$name's lines on standard error differ"; }
  [ -s "$work/windows-$name.png" ] || fail "no Windows picture of $name"
  echo "   $name: $(wc -l <"$work/linux-$name.err") line(s) as on Linux"
done

echo "-- the packages"
unzip -l "$win/quillmark-1.6-win64.zip" >"$work/zip.txt"
grep -q ' quillmark.exe$' "$work/zip.txt" || fail "the zip lacks quillmark.exe"
grep -q ' quillmark-tool.exe$' "$work/zip.txt" || fail "the zip lacks quillmark-tool.exe"
grep -q ' README.txt$' "$work/zip.txt" || fail "the zip lacks README.txt"
unzip -p "$win/quillmark-1.6-win64.zip" README.txt >"$work/README.txt"
[ "$(grep -c $'\r$' "$work/README.txt")" -eq "$(wc -l <"$work/README.txt")" ] ||
  fail "README.txt has lines without Windows's line end"
size=$(stat -c %s "$exe")
[ "$size" -lt 3000000 ] || fail "quillmark.exe is $size bytes"
"$wine" "$win/quillmark-1.6-win64.exe" /S 2>&1 | quiet
installed="$WINEPREFIX/drive_c/Program Files/Quillmark/quillmark.exe"
[ -f "$installed" ] || fail "the installer put no quillmark.exe in Program Files"
[ -f "${installed%.exe}-tool.exe" ] || fail "the installer put no quillmark-tool.exe in Program Files"
find "$WINEPREFIX/drive_c" -name 'Quillmark.lnk' | grep -q . || fail "no Start-menu entry"
"$wine" "$installed" --screenshot "$(winpath "$work/installed.png")" "$(winpath "$demo")" 2>&1 | quiet
[ -s "$work/installed.png" ] || fail "the installed program wrote no picture"
echo "   zip, installer, installed program: fine"
echo "-- Windows tests passed"
