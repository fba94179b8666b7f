#!/usr/bin/env bash
# Plays the demo page (samples/demo_page.html, the sample movies embedded)
# in nphost, our test browser, with the plug-in beside it, under Wine: the
# movies stream in at a modest rate, a screenshot of the page is taken
# while they load and another once they are loaded and have played for a
# while, with one shot per embed. Each BMP is also written as a PNG.
#   nphost_demo.sh WIN-BIN-DIR TOOLS-BIN-DIR SAMPLES-DIR OUT-DIR
# WIN-BIN-DIR holds nphost.exe and NPLMR32.dll (the x86_64 twin, started
# with Wine's 64-bit loader); TOOLS-BIN-DIR holds the native bmp2png. The
# X display and Wine prefix are the caller's (DISPLAY, WINEPREFIX).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
win_bin=$1 tools_bin=$2 samples=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
movies=(windmill lake typography switch)

for f in "$win_bin/nphost.exe" "$win_bin/NPLMR32.dll" "$tools_bin/bmp2png"; do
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
