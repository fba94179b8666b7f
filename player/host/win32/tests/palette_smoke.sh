#!/bin/sh
# Smoke run of NPLMR32 on an 8-bit palette display: starts its own Xvfb at
# depth 8, compiles the windmill sample with the tree's lmrc, plays a page
# with it in nphost and takes a shot. Passes when nphost ends with 0 and
# the shot is a picture (not one flat colour); the exact pixels of a
# palette screen are not checked, as Wine's 8-bit screens read back
# colours only approximately.
#
# Usage: palette_smoke.sh NPHOST_EXE LMRC_EXE MOVIE_SOURCE WORK_DIR
# Needs WINEPREFIX (or LMR_WINEPREFIX) naming a made prefix; exits 77
# (skipped) when Xvfb, Wine's 64-bit loader or a prefix is missing.
set -u
nphost=$1 lmrc=$2 source=$3 work=$4

prefix=${LMR_WINEPREFIX:-${WINEPREFIX:-}}
if [ -z "$prefix" ] || [ ! -f "$prefix/system.reg" ]; then
  echo "palette smoke: no Wine prefix (set WINEPREFIX); skipped"
  exit 77
fi
if command -v wine64 >/dev/null 2>&1; then loader=$(command -v wine64); else loader=/usr/lib/wine/wine64; fi
if ! command -v Xvfb >/dev/null 2>&1 || [ ! -x "$loader" ]; then
  echo "palette smoke: Xvfb or Wine's 64-bit loader missing; skipped"
  exit 77
fi

mkdir -p "$work"
rm -f "$work/windmill.lmr" "$work/shot.bmp"

# A display of our own, at 8 bits a pixel.
display=180
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 800x600x8 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
tries=0
while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done

export DISPLAY=":$display" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Windows programs take the Unix paths through drive Z:.
win() { echo "Z:$1"; }

if ! timeout 120 "$loader" "$lmrc" "$(win "$source")" -o "$(win "$work/windmill.lmr")" </dev/null >/dev/null 2>&1; then
  echo "palette smoke: lmrc could not compile $source"
  exit 1
fi
printf '<html><body><embed src="windmill.lmr" width=275 height=200></body></html>\n' >"$work/page.html"
printf 'loaded 0\nwait 300\nshot 0 %s\n' "$(win "$work/shot.bmp")" >"$work/script.txt"

timeout 120 "$loader" "$nphost" --script "$(win "$work/script.txt")" "$(win "$work/page.html")" </dev/null
status=$?
if [ $status -ne 0 ]; then
  echo "palette smoke: nphost ended with $status"
  exit 1
fi

# 24-bit BMP of 275 x 200: 54 header bytes and rows of 828 bytes.
size=$(wc -c <"$work/shot.bmp" 2>/dev/null || echo 0)
if [ "$size" -ne $((54 + 828 * 200)) ]; then
  echo "palette smoke: the shot is missing or not 275 x 200 ($size bytes)"
  exit 1
fi
# Distinct pixels, row by row (828 bytes: 275 pixels and 3 bytes of
# padding): a blank shot has one, the windmill's sky, hills and sails many.
colours=$(od -An -v -tx1 -w828 -j54 "$work/shot.bmp" |
  awk '{ for (i = 1; i <= NF - 3; i += 3) print $i $(i + 1) $(i + 2) }' | sort -u | wc -l)
if [ "$colours" -le 4 ]; then
  echo "palette smoke: the shot is blank ($colours colours)"
  exit 1
fi
echo "palette smoke: the page played on an 8-bit display; the shot holds $colours colours"
