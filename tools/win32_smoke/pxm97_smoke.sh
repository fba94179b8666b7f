#!/usr/bin/env bash
# The i686 Pixmoor smoke run: the deliverables' PXM97.exe writes the
# picture page of a small folder tree, worked through its windows by the
# x86_64 twin's pxmdrive (which starts natively fast, so the one i686
# process is PXM97 itself), and asks the system to open the page.
#   pxm97_smoke.sh WIN32-BIN-DIR WIN64-BIN-DIR WORK-DIR
# Where 32-bit code is emulated every step of PXM97 is slow, so pxmdrive
# waits longer (--patience); the emulator can crash as a process exits,
# so the page written and pxmdrive's report decide. Exit status: 0 passed,
# 1 failed, 2 usage. Wine's environment (DISPLAY, WINEPREFIX) is the
# caller's.
set -euo pipefail
if [ "$#" -ne 3 ]; then
  echo "usage: pxm97_smoke.sh WIN32-BIN-DIR WIN64-BIN-DIR WORK-DIR" >&2
  exit 2
fi
win32=$1 win64=$2 work=$3
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
limit=${LMR_WINE_TEST_TIMEOUT:-900}
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)

for f in "$win32/PXM97.exe" "$win64/pxmdrive.exe" "$win64/pxmrecord.exe"; do
  if [ ! -f "$f" ]; then
    echo "pxm97 smoke: $f is missing" >&2
    exit 1
  fi
done
rm -rf "$work"
mkdir -p "$work/prog" "$work/PIX/OLD"
work=$(cd "$work" && pwd)
# The program keeps its settings files beside itself: a copy of its own.
cp "$win32/PXM97.exe" "$work/prog/"
for f in a.gif b.jpg OLD/c.gif; do echo picture >"$work/PIX/$f"; done
# Wine sees the Unix root as drive Z:.
win() { echo "Z:$1" | tr / '\\'; }

echo "pxm97 smoke: $win32/PXM97.exe writes the page of a folder tree, worked by $win64/pxmdrive.exe"
status=0
output=$(timeout --kill-after=30 "$limit" "$wine64" "$win64/pxmdrive.exe" "$(win "$work/prog/PXM97.exe")" \
  --folder "$(win "$work/PIX")" --save "$(win "$work/index.htm")" --answer yes --patience 20) || status=$?
output=$(tr -d '\r' <<<"$output")
printf '%s\n' "$output" | sed 's/^/  pxmdrive: /'

failed=0
page=$work/index.htm
if [ ! -f "$page" ]; then
  echo "pxm97 smoke: no page written" >&2
  failed=1
else
  tr -d '\r' <"$page" >"$work/page-lf.htm"
  # Two folders with pictures: a count line each, and each picture's line.
  counts=$(grep -c 'Picture(s) in ' "$work/page-lf.htm" || true)
  if [ "$counts" != 2 ]; then
    echo "pxm97 smoke: the page has $counts count lines, not 2" >&2
    failed=1
  fi
  for picture in 'PIX\a.gif' 'PIX\b.jpg' 'PIX\OLD\c.gif'; do
    if ! grep -qF "$picture\">" "$work/page-lf.htm"; then
      echo "pxm97 smoke: the page shows no $picture" >&2
      failed=1
    fi
  done
fi
if ! grep -qxF "opened: $(win "$work/index.htm")" <<<"$output"; then
  echo "pxm97 smoke: the page was not opened" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "pxm97 smoke: failed (pxmdrive exit $status); the page: $page" >&2
  exit 1
fi
echo "pxm97 smoke: passed (pxmdrive exit $status)"
