#!/usr/bin/env bash
# Pixmoor's demo: writes the picture page of a small generated folder tree
# with the test twin's PXM97.exe, worked through pxmdrive under Wine, and
# saves screenshots of both windows in English and German.
#   pixindex/demo/demo.sh BUILD_TREE OUTPUT_FOLDER [TOOLS_BIN]
#   (e.g. build/win64 build/demo build/bin)
# Writes into OUTPUT_FOLDER: pixmoor-page.htm, and pixmoor-{en,de}-{main,about}
# as BMP and PNG (the PNGs by TOOLS_BIN's bmp2png, default build/bin). Uses the Wine prefix $LMR_WINEPREFIX (default
# build/wine-prefix, made when missing) and an Xvfb display of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ "$#" -eq 2 ] || [ "$#" -eq 3 ] || { echo "usage: $0 BUILD_TREE OUTPUT_FOLDER [TOOLS_BIN]" >&2; exit 2; }
bin=$(cd "$1" && pwd)/bin
mkdir -p "$2"
out=$(cd "$2" && pwd)
bmp2png=${3:-$root/build/bin}/bmp2png
[ -x "$bmp2png" ] || { echo "demo: $bmp2png is missing; build the native tree's bmp2png" >&2; exit 1; }
for program in PXM97.exe pxmdrive.exe pxmrecord.exe; do
  [ -f "$bin/$program" ] || { echo "demo: $bin/$program is missing; build the tree's PXM97, pxmdrive and pxmrecord" >&2; exit 1; }
done

export WINEPREFIX=${LMR_WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"

# The pictures lie on a drive of their own, P:, mapped in the prefix.
work=$(mktemp -d)
drive_link=$WINEPREFIX/dosdevices/p:
marker_folder="$WINEPREFIX/drive_c/Programme/Zubehör"
cleanup() {
  rm -f "$drive_link"
  rm -rf "$marker_folder"
  rmdir "$WINEPREFIX/drive_c/Programme" 2>/dev/null || true
  WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "demo: making the Wine prefix $WINEPREFIX (once, a few minutes)"
  mkdir -p "$WINEPREFIX"
  timeout 600 "$wine64" wineboot.exe -i </dev/null >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

python3 "$here/make_pictures.py" "$work/drive"
mkdir -p "$work/drive/shots"
ln -sfn "$work/drive" "$drive_link"

# The program's texts are Windows-1252 bytes.
to_utf8() { if command -v iconv >/dev/null 2>&1; then iconv -f WINDOWS-1252 -t UTF-8; else cat; fi; }

run_drive() {
  local language=$1
  rm -f "$work/drive/shots/"*.bmp
  timeout 300 "$wine64" "$bin/pxmdrive.exe" "$bin/PXM97.exe" --folder 'P:\Pictures' --subfolders 1 \
    --save 'P:\index.htm' --answer yes --shots 'P:\shots' | to_utf8 | sed "s/^/  $language: /"
  for window in main about; do
    cp "$work/drive/shots/$window.bmp" "$out/pixmoor-$language-$window.bmp"
    "$bmp2png" "$out/pixmoor-$language-$window.bmp" "$out/pixmoor-$language-$window.png"
  done
}

echo "== Pixmoor: the picture page of P:\\Pictures (a generated tree of 6 pictures in 4 folders)"
run_drive en
cp "$work/drive/index.htm" "$out/pixmoor-page.htm"
mkdir -p "$marker_folder"
: >"$marker_folder/Wordpad.exe"
run_drive de
echo "page: $out/pixmoor-page.htm"
to_utf8 <"$out/pixmoor-page.htm" | tr -d '\r' | sed 's/^/  | /'
echo "screenshots: $out/pixmoor-{en,de}-{main,about}.png"
