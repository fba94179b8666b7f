#!/usr/bin/env bash
# Makes the release package: OUT-DIR/lumora-VERSION-win32.zip with the two
# plug-ins, Pixmoor, README.TXT and SETUP.EXE, all with 8.3 names.
#   dist/make_dist.sh WIN32-BIN-DIR OUT-DIR
# Needs the NSIS data folder with the Pentium stubs (build/deps/nsis, made
# by scripts/build-nsis-stubs.sh; LMR_NSISDIR names another). The same
# inputs give the same zip: fixed file times (SOURCE_DATE_EPOCH, else the
# last commit's time) and a fixed order. Exit status: 0 written, 1 failed,
# 2 usage.
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: make_dist.sh WIN32-BIN-DIR OUT-DIR" >&2
  exit 2
fi
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
nsis_dir=${LMR_NSISDIR:-$root/build/deps/nsis}

fail() { echo "make_dist: $*" >&2; exit 1; }

[ -f "$nsis_dir/Stubs/lzma_solid-x86-ansi" ] || fail "no NSIS data folder at $nsis_dir (run scripts/build-nsis-stubs.sh)"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || fail "no SOURCE_DATE_EPOCH and no git history"
fi
export SOURCE_DATE_EPOCH TZ=UTC

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/package"

"$here/package_info.sh" >"$stage/package_info.nsh"
version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$stage/package_info.nsh")

# The deliverables are copied first: the build may replace them meanwhile.
for name in NPLMR32.dll NPTMB32.dll PXM97.exe; do
  [ -f "$bin/$name" ] || fail "$bin/$name is missing"
  cp "$bin/$name" "$stage/package/$(tr a-z A-Z <<<"$name")"
done

# README.TXT: the LF source with the version filled in, in CR LF, checked
# for what a 1996 text viewer shows well.
sed "s/@VERSION@/$version/g" "$here/package_readme.txt" >"$stage/readme-lf.txt"
if LC_ALL=C grep -n '[^ -~]' "$stage/readme-lf.txt" >&2; then fail "README.TXT: the lines above are not plain ASCII"; fi
if awk 'length > 76 { print FILENAME ":" NR ": " length " columns"; bad = 1 } END { exit !bad }' "$stage/readme-lf.txt" >&2; then
  fail "README.TXT: lines wider than 76 columns"
fi
sed 's/$/\r/' "$stage/readme-lf.txt" >"$stage/package/README.TXT"
touch -d "@$SOURCE_DATE_EPOCH" "$stage/package"/*

# SETUP.EXE with the rewritten stubs; a cmov in its code means makensis
# took Debian's own stub.
NSISDIR=$nsis_dir makensis -V2 -WX -DINFO="$stage/package_info.nsh" -DSTAGE="$stage/package" \
  -DOUT_FILE="$stage/package/SETUP.EXE" "$here/setup/setup.nsi" >"$stage/makensis.log" 2>&1 \
  || { cat "$stage/makensis.log" >&2; fail "makensis failed"; }
if i686-w64-mingw32-objdump -d "$stage/package/SETUP.EXE" | grep -qE '\scmov'; then
  fail "SETUP.EXE holds cmov: makensis did not take the stubs of $nsis_dir"
fi
touch -d "@$SOURCE_DATE_EPOCH" "$stage/package/SETUP.EXE"

zip_file=$out/lumora-$version-win32.zip
rm -f "$zip_file"
(cd "$stage/package" && zip -q -X -9 "$zip_file" NPLMR32.DLL NPTMB32.DLL PXM97.EXE README.TXT SETUP.EXE)
echo "make_dist: $zip_file ($(stat -c %s "$zip_file") bytes; SETUP.EXE $(stat -c %s "$stage/package/SETUP.EXE") bytes)"
