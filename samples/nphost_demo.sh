#!/usr/bin/env bash
# Plays the demo page (samples/demo_page.html: the sample movies and a
# Tamble applet embedded) in nphost, our test browser, with the plug-ins
# beside it, under Wine: the movies stream in at a modest rate, a
# screenshot of the page is taken while they load and another once they
# are loaded and have played for a while, with one shot per embed; then
# the mouse hovers over the controls sample's link button and presses it
# (a shot of each look; the release asks the browser for the link). Each
# BMP is also written as a PNG.
#   nphost_demo.sh WIN-BIN-DIR TOOLS-BIN-DIR SAMPLES-DIR OUT-DIR
# WIN-BIN-DIR holds nphost.exe, NPLMR32.dll and NPTMB32.dll (the x86_64 twin, started
# with Wine's 64-bit loader); TOOLS-BIN-DIR holds the native bmp2png. The
# X display and Wine prefix are the caller's (DISPLAY, WINEPREFIX).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
win_bin=$1 tools_bin=$2 samples=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
movies=(windmill lake typography switch controls)
# The controls sample is the last movie; the applet's embed follows.
controls=$((${#movies[@]} - 1))
applet=${#movies[@]}
# The controls sample's link button, in its embed's pixels (the movie's
# 550 x 400 shown whole in 240 x 175).
link_button="185 140"

for f in "$win_bin/nphost.exe" "$win_bin/NPLMR32.dll" "$win_bin/NPTMB32.dll" "$tools_bin/bmp2png"; do
  if [ ! -f "$f" ]; then
    echo "demo: $f is not built" >&2
    exit 1
  fi
done

# The page and its movies in one folder: src paths are relative to the page.
page_dir=$out/page
rm -rf "$page_dir"
mkdir -p "$page_dir"
cp "$here/demo_page.html" "$page_dir/"
for name in "${movies[@]}"; do cp "$samples/$name.lmr" "$page_dir/"; done
cp "$here/applet.tmx" "$page_dir/"

# Wine sees the Unix root as drive Z:.
win() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
shots=(nphost-loading nphost-page)
script=$page_dir/script.txt
{
  echo "# taken while the movies stream in"
  echo "wait 250"
  echo "shotpage $(win "$out")\\nphost-loading.bmp"
  for i in "${!movies[@]}"; do echo "loaded $i"; done
  echo "wait 1500"
  echo "shotpage $(win "$out")\\nphost-page.bmp"
  for i in "${!movies[@]}"; do
    echo "shot $i $(win "$out")\\nphost-${movies[$i]}.bmp"
    shots+=("nphost-${movies[$i]}")
  done
  echo "loaded $applet"
  echo "shot $applet $(win "$out")\\nphost-applet.bmp"
  echo "# the link button of the controls sample, hovered and pressed"
  echo "move $controls $link_button"
  echo "wait 150"
  echo "shot $controls $(win "$out")\\nphost-controls-hover.bmp"
  echo "hold $controls $link_button 300 $(win "$out")\\nphost-controls-pressed.bmp"
  echo "wait 100"
  shots+=(nphost-applet nphost-controls-hover nphost-controls-pressed)
} >"$script"

loader=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && loader=$(command -v wine64)
rm -f "$out"/nphost-*.bmp "$out"/nphost-*.png
status=0
timeout --kill-after=10 120 "$loader" "$win_bin/nphost.exe" --rate 8000 --chunk 512 \
  --log "$(win "$page_dir/calls.txt")" --script "$(win "$script")" \
  "$(win "$page_dir/demo_page.html")" || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: nphost ended with status $status (calls so far: $page_dir/calls.txt)" >&2
  exit 1
fi
for shot in "${shots[@]}"; do
  "$tools_bin/bmp2png" "$out/$shot.bmp" "$out/$shot.png"
  echo "$out/$shot.png"
done
echo "$page_dir/calls.txt ($(wc -l <"$page_dir/calls.txt") calls across the plug-in interface)"
