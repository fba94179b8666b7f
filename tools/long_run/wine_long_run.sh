#!/usr/bin/env bash
# Plays the demo page in nphost through the x86_64 twin's plug-ins for
# MINUTES real minutes (default 10) with input every 100 ms (moves, clicks,
# menu commands, page script calls, resizes; every minute a second stream
# and one embed destroyed and made again), logging the process's GDI and
# USER objects and private bytes at the start of every minute. Then it
# prints those counts and fails when, from minute 1 to the last, the
# objects grew at all or the private bytes by more than the bound. The
# counts before the plug-ins loaded and after they were unloaded are shown
# too, but not compared: Wine's user32 makes some objects of its own once,
# the first time a popup menu opens or a cursor shape shows (6 to 18 here,
# the same after one menu as after hundreds), and keeps them.
#   tools/long_run/wine_long_run.sh [MINUTES] [OUT-DIR] [SEED]
# Needs the built twin (./run.sh build win64), the compiled samples and
# the project's Wine prefix (both made by ./run.sh demo or test). Runs on
# a private X display and a copy of the prefix in OUT-DIR (default
# build/long-run/wine), so it may run beside anything else.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tools/long_run
minutes=${1:-10}
out=${2:-$root/build/long-run/wine}
seed=${3:-27}
# Private bytes may move by the heaps' own bookkeeping; more than this from
# minute 1 to the end is growth.
private_bound=$((1024 * 1024))

win_bin=$root/build/win64/bin
samples=$root/build/samples
[ -f "$samples/windmill.lmr" ] || samples=$root/build/native-tests/samples
for f in "$win_bin/nphost.exe" "$win_bin/NPLMR32.dll" "$win_bin/NPTMB32.dll" "$samples/windmill.lmr" \
  "$root/build/wine-prefix/system.reg"; do
  if [ ! -f "$f" ]; then
    echo "long run: $f is missing (./run.sh build win64, and ./run.sh demo or test once)" >&2
    exit 2
  fi
done

rm -rf "$out"
mkdir -p "$out/page"
out=$(cd "$out" && pwd)  # Wine takes an absolute prefix only
cp "$root/samples/demo_page.html" "$root/samples/applet.tmx" "$out/page/"
for name in windmill lake typography switch controls; do cp "$samples/$name.lmr" "$out/page/"; done
cp -a "$root/build/wine-prefix" "$out/prefix"

display=150
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display" WINEPREFIX="$out/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

win() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
python3 "$here/nphost_script.py" "$minutes" "$seed" "$(win "$out/page/windmill.lmr")" >"$out/page/script.txt"
loader=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && loader=$(command -v wine64)
echo "long run: $minutes minutes on display :$display, log in $out/page/calls.txt"
start=$SECONDS
status=0
timeout --kill-after=30 $((minutes * 60 * 3 + 300)) "$loader" "$win_bin/nphost.exe" --objects --rate 200000 \
  --log "$(win "$out/page/calls.txt")" --script "$(win "$out/page/script.txt")" \
  "$(win "$out/page/demo_page.html")" || status=$?
echo "long run: nphost ended with status $status after $((SECONDS - start)) s"

awk -v bound="$private_bound" -v status="$status" '
  BEGIN { n = 0 }
  /^GuiObjects now / { gdi[n] = $4; user[n] = $6 }
  /^Memory private / { mem[n] = $3; n++ }
  /^GuiObjects (start|end) / { ends[$2] = $4 " " $6 }
  END {
    printf "%-8s %8s %8s %14s\n", "minute", "GDI", "USER", "private bytes"
    for (i = 0; i < n; i++) printf "%-8d %8d %8d %14d\n", i, gdi[i], user[i], mem[i]
    printf "before the plug-ins loaded: GDI and USER %s; after they were unloaded: %s\n", ends["start"], ends["end"]
    if (status != 0 || n < 3) { print "long run: the run did not finish"; exit 1 }
    last = n - 1
    grew = gdi[last] - gdi[1] > 0 || user[last] - user[1] > 0 || mem[last] - mem[1] > bound
    printf "minute 1 to %d: GDI %+d, USER %+d, private bytes %+d (bound %d)\n", last, gdi[last] - gdi[1],
           user[last] - user[1], mem[last] - mem[1], bound
    if (grew) { print "long run: grew"; exit 1 }
    print "long run: nothing grew"
  }' "$out/page/calls.txt"
