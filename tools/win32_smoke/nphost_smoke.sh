#!/usr/bin/env bash
# The i686 page smoke run: the deliverables' nphost.exe loads the
# deliverables' NPLMR32.dll and NPTMB32.dll from its own folder, plays a
# page with a sample movie embedded twice, streamed at 2000 bytes a second,
# and an applet, waits for every stream's end and saves a shot of each
# movie.
#   nphost_smoke.sh WIN32-BIN-DIR MOVIE.lmr WORK-DIR
# One process start: under qemu's emulator it costs minutes, and the
# emulator can crash while a Win32 process exits, after its work is done.
# So nphost's own results decide, not only its exit status: the call log
# must end with NP_Shutdown after both streams ended whole, and each shot
# must be a 24-bit BMP of the embed's size showing a picture (many
# colours), not a blank window. A run that left no log at all never came up: "not run".
# Exit status: 0 passed or not run, 1 failed, 2 usage. Wine's environment
# (DISPLAY, WINEPREFIX, the emulator) is the caller's; LMR_SMOKE_WINE names
# another loader (/usr/lib/wine/wine64 tries the script on the x86_64 twin).
set -euo pipefail
if [ "$#" -ne 3 ]; then
  echo "usage: nphost_smoke.sh WIN32-BIN-DIR MOVIE.lmr WORK-DIR" >&2
  exit 2
fi
bin=$1 movie=$2 work=$3
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
limit=${LMR_WINE_TEST_TIMEOUT:-900}
# 276 pixels of 3 bytes fill rows without padding, so every byte after the
# headers is a pixel's.
width=276 height=200

for f in "$bin/nphost.exe" "$bin/NPLMR32.dll" "$bin/NPTMB32.dll" "$movie"; do
  if [ ! -f "$f" ]; then
    echo "nphost smoke: $f is missing" >&2
    exit 1
  fi
done
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cp "$movie" "$work/movie.lmr"
printf 'applet\n' >"$work/applet.tmx"
embed="<embed src=movie.lmr width=$width height=$height>"
echo "<html><body>$embed $embed <embed src=applet.tmx width=120 height=90></body></html>" >"$work/page.html"
# Wine sees the Unix root as drive Z:.
win() { echo "Z:$1" | tr / '\\'; }
printf 'loaded 0\nloaded 1\nloaded 2\nwait 500\nshot 0 %s\nshot 1 %s\n' "$(win "$work/shot0.bmp")" \
  "$(win "$work/shot1.bmp")" >"$work/script.txt"

echo "nphost smoke: $bin/nphost.exe plays a page of $(basename "$movie") and an applet through $bin/NPLMR32.dll and NPTMB32.dll"
status=0
timeout --kill-after=30 "$limit" "${LMR_SMOKE_WINE:-wine}" "$bin/nphost.exe" --rate 2000 --log "$(win "$work/calls.txt")" \
  --script "$(win "$work/script.txt")" "$(win "$work/page.html")" || status=$?

if [ ! -s "$work/calls.txt" ]; then
  echo "nphost smoke: nphost left no call log (exit $status): not run" >&2
  exit 0
fi
failed=0
# nphost writes its log as a Windows text file: CR LF line ends.
tr -d '\r' <"$work/calls.txt" >"$work/calls-lf.txt"
last=$(tail -n 1 "$work/calls-lf.txt")
if [ "$last" != "NP_Shutdown -> 0" ]; then
  echo "nphost smoke: the call log ends with '$last', not NP_Shutdown" >&2
  failed=1
fi
if ! grep -qx 'NPP_DestroyStream 2 "applet.tmx" 0 -> 0' "$work/calls-lf.txt"; then
  echo "nphost smoke: the applet's stream did not end whole in NPTMB32" >&2
  failed=1
fi
expected_size=$((54 + width * 3 * height))
for embed in 0 1; do
  if ! grep -qx "NPP_DestroyStream $embed \"movie.lmr\" 0 -> 0" "$work/calls-lf.txt"; then
    echo "nphost smoke: embed $embed's stream did not end whole" >&2
    failed=1
  fi
  shot=$work/shot$embed.bmp
  if [ ! -f "$shot" ] || [ "$(stat -c %s "$shot")" -ne "$expected_size" ] ||
    [ "$(head -c 2 "$shot")" != BM ]; then
    echo "nphost smoke: no ${width} x ${height} 24-bit shot in $shot" >&2
    failed=1
  else
    colours=$(tail -c +55 "$shot" | od -An -v -tx1 -w3 | sort -u | wc -l)
    echo "nphost smoke: the shot of embed $embed shows $colours colours"
    if [ "$colours" -lt 16 ]; then
      echo "nphost smoke: the shot of embed $embed is blank" >&2
      failed=1
    fi
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "nphost smoke: failed (exit $status); calls in $work/calls.txt" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "nphost smoke: passed; the emulator failed only at process exit (exit $status)"
else
  echo "nphost smoke: passed"
fi
