#!/usr/bin/env bash
# Makes the NSIS data folder the release installer is built with:
#   scripts/build-nsis-stubs.sh [OUT-DIR]      (default build/deps/nsis)
# a copy of Debian's /usr/share/nsis whose 32-bit ANSI installer stubs have
# every cmov rewritten for the Pentium (dist/nsis_stubs/rewrite_cmov.py).
# makensis takes it through the NSISDIR environment variable.
#
# The copy holds only what a period installer may use: the rewritten 32-bit
# stubs and no plug-in DLLs, whose code would end up inside the installer
# unchecked; a script that asks for a plug-in or a 64-bit stub fails to
# build. The ANSI stubs must all be rewritten; of the Unicode ones (which
# do not run on Windows 95, but makensis reads one as its default before a
# script says "Unicode false") those whose trampolines do not fit are left
# out.
# Skips the work when the folder was made from the same Debian package by
# the same scripts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/deps/nsis}
src=/usr/share/nsis
rewriter=$root/dist/nsis_stubs/rewrite_cmov.py

for need in makensis i686-w64-mingw32-objdump python3; do
  if ! command -v "$need" >/dev/null; then
    echo "build-nsis-stubs: $need is missing (scripts/install-deps.sh dist)" >&2
    exit 1
  fi
done
stamp="nsis $(dpkg-query -W -f='${Version}' nsis-common) scripts $(cat "$rewriter" "$0" | sha256sum | cut -c1-16)"
if [ -f "$out/.made-from" ] && [ "$(cat "$out/.made-from")" = "$stamp" ]; then
  exit 0
fi

tmp=$out.tmp
rm -rf "$tmp"
mkdir -p "$(dirname "$out")"
cp -r "$src" "$tmp"
rm -rf "$tmp/Plugins" "$tmp/Stubs"
mkdir "$tmp/Stubs"
cp "$src/Stubs/uninst" "$tmp/Stubs/"
for stub in "$src"/Stubs/*-x86-ansi; do
  python3 "$rewriter" "$stub" "$tmp/Stubs/$(basename "$stub")"
done
for stub in "$src"/Stubs/*-x86-unicode; do
  python3 "$rewriter" "$stub" "$tmp/Stubs/$(basename "$stub")" || echo "build-nsis-stubs: $(basename "$stub") left out"
done
if i686-w64-mingw32-objdump -d "$tmp"/Stubs/*-x86-* | grep -qE '\scmov'; then
  echo "build-nsis-stubs: a rewritten stub still holds cmov" >&2
  exit 1
fi
echo "$stamp" >"$tmp/.made-from"
rm -rf "$out"
mv "$tmp" "$out"
echo "build-nsis-stubs: $out ($stamp)"
