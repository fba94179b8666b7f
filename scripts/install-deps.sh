#!/usr/bin/env bash
# Installs the Debian packages one job needs: scripts/install-deps.sh GROUP...
#   demo   the native tools and the sample movies (compiler, libjpeg, libpng,
#          FreeType, the DejaVu font, FFmpeg's libraries for lmrexport), and
#          the JDK that every tree builds the page script class with
#   tests  the native tests (GoogleTest, and the ffmpeg command that checks
#          lmrexport's outputs) on top of demo
#   win    the Win32 side: mingw-w64 for i686 (deliverables) and x86_64 (the
#          test twin), Wine (64-bit, and 32-bit where i386 packages exist),
#          Xvfb, the Wine fonts, dpkg-dev for Debian's libjpeg sources, and
#          the JDK for the page script class
#   fuzz   clang with its fuzzer runtime
#   bench  Google Benchmark, cairo and the ffmpeg command (lmrexport's benchmark)
#   web    the web player: emscripten, Node.js, Chromium and Firefox ESR on top of demo
#          (its tests' JavaScript packages come from npm through
#          web/install-node-modules.sh)
#   dist   the release package: NSIS (makensis), zip, and python3 with
#          the i686 binutils for rewriting NSIS's installer stubs (its
#          tests use the win group's mingw-w64 and Wine)
# Without a group: all of them. Quick when everything is present: apt-get
# runs only when a package is missing.
set -euo pipefail

group_packages() {
  case "$1" in
    demo) echo build-essential cmake ninja-build pkg-config libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core \
      openjdk-17-jdk-headless libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev ;;
    tests) group_packages demo; echo googletest libgtest-dev ffmpeg ;;
    win) echo gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
      gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
      wine wine64 wine32:i386 xvfb xauth fonts-wine dpkg-dev openjdk-17-jdk-headless ;;
    fuzz) group_packages demo; echo clang libclang-rt-14-dev ;;
    bench) group_packages demo; echo libbenchmark-dev libcairo2-dev ffmpeg ;;
    web) group_packages demo; echo emscripten nodejs chromium firefox-esr ;;
    dist) echo nsis zip python3 binutils-mingw-w64-i686 ;;
    *) echo "install-deps: unknown group '$1' (demo, tests, win, fuzz, bench, web, dist)" >&2; return 2 ;;
  esac
}

groups=("$@")
[ "${#groups[@]}" -gt 0 ] || groups=(tests win fuzz bench web dist)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

wanted=()
for g in "${groups[@]}"; do
  read -r -a list <<<"$(group_packages "$g" | tr '\n' ' ')"
  wanted+=("${list[@]}")
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ "${#missing[@]}" -gt 0 ] || exit 0

win=0
for g in "${groups[@]}"; do [ "$g" = win ] && win=1; done
if [ "$win" -eq 1 ]; then
  # 32-bit Wine needs the i386 architecture; the Win32 libjpeg is built from
  # Debian's own source package, which needs deb-src entries.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "$(dirname "$0")/add-deb-src.sh"
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
