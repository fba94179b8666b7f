#!/usr/bin/env bash
# The one entry point: build, test, demo. See ./run.sh --help.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

usage() {
  cat <<'HELP'
Usage: ./run.sh COMMAND

  demo    install the demo's packages, build the native tools and sample
          movies (build/native, tools in build/bin, movies in build/samples),
          then render every sample into build/demo: a contact sheet of its
          frames, its first frame, and MP4, GIF and APNG files of it made
          by lmrexport; then play a page with the samples
          embedded through NPLMR32 in nphost, on the x86_64 twin
          (build/win64) under 64-bit Wine: screenshots of the page while it
          loads and once loaded, and of each embed, in build/demo/nphost-*;
          and Pixmoor (PXM97 on the twin) writes the picture page of a
          generated folder tree: build/demo/pixmoor-page.htm, and shots of
          its windows in English and German, build/demo/pixmoor-*
  test    install what the tests need, build the test trees and the
          release package, then run every suite, each closing with its
          summary: the native tests (sanitized), the fuzz targets over
          their corpora, the period check of the deliverables and the
          installer (Windows 95 and NT 4.0 imports, Pentium instructions),
          the web player's tests in headless Chromium and Firefox, the full
          Win32 suite on the 64-bit test twin under 64-bit Wine, and the
          i686 deliverables' run: the full suite where 32-bit code runs
          natively, otherwise one emulated smoke process; then, with Wine
          reporting Windows 98 and then NT 4.0, the i686 nphost plays a
          page through the i686 plug-ins and the i686 PXM97 writes a page;
          last the installer installs and uninstalls under Wine
          (LMR_WINE=0 skips every Wine run)
  build [TREE]
          install what TREE needs and build it; TREE is one of
            native  release tools and sample movies      (build/native)
            tests   native tests, ASan + UBSan           (build/native-tests)
            win32   i686 deliverables, build/win32/bin   (build/win32)
            win64   x86_64 test twin of win32            (build/win64)
            web     the player as WebAssembly, build/web/www (build/web)
          or the first four when none is given. A tree whose preset or
          toolchain changed is configured afresh.
  web     build the web player (build/web) and the sample movies, then
          serve a demo page of the samples on a loopback port (printed;
          LMR_WEB_PORT chooses one) until stopped with Ctrl-C
  bench   build the renderer benchmark in release mode (build/bench) and
          print our render times against cairo's for the same scenes; then
          the deliverables' sizes as users download them (bytes, seconds
          at 28.8 kbit/s) against their goals; then the movie export's
          times against real time and against FFmpeg on raw frames, and
          its batch throughput (bench/export_bench.sh)
  fuzz [SECONDS]
          build the libFuzzer targets (clang, ASan + UBSan) in build/fuzz and
          run each for SECONDS (default 60) on a copy of its seed corpus;
          reports executions, coverage and findings (build/fuzz/findings)
  dist    build the i686 deliverables and the release package:
          build/dist/lumora-VERSION-win32.zip (the two plug-ins, Pixmoor,
          README.TXT and SETUP.EXE, an installer made with NSIS)
  --help  this text

LMR_JOBS sets the build's parallel jobs (default 2).
HELP
}

jobs=${LMR_JOBS:-2}

# Seconds each stage took, printed at the end of `test`.
timings=()
stage_start=0
stage() {
  echo "== $1"
  stage_name=$1
  stage_start=$SECONDS
}
stage_done() {
  timings+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$stage_name")")
}

# --- Build trees ------------------------------------------------------------

tree_dir() {
  case "$1" in
    native) echo build/native ;;
    native-tests) echo build/native-tests ;;
    win32) echo build/win32 ;;
    win64) echo build/win64 ;;
    web) echo build/web ;;
  esac
}

# Configures a preset's tree when it has none yet or when the preset (or
# its toolchain) changed since: cmake --build alone never re-reads presets.
configure_tree() {
  local preset=$1 dir hash
  dir=$(tree_dir "$preset")
  hash=$(cmake -DPRESET="$preset" -P cmake/PresetHash.cmake)
  if [ -f "$dir/build.ninja" ] && [ "$(cat "$dir/.preset-hash" 2>/dev/null)" = "$hash" ]; then
    return 0
  fi
  if [ -f "$dir/CMakeCache.txt" ]; then
    echo "$dir: its preset changed; configuring it afresh"
    cmake --preset "$preset" --fresh >/dev/null
  else
    cmake --preset "$preset" >/dev/null
  fi
  echo "$hash" >"$dir/.preset-hash"
}

# build_tree PRESET [TARGET...]: everything, or only the targets named.
build_tree() {
  local preset=$1
  shift
  configure_tree "$preset"
  local targets=()
  [ "$#" -eq 0 ] || targets=(--target "$@")
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
}

win_arch() {
  case "$1" in
    win32) echo i686 ;;
    win64) echo x86_64 ;;
  esac
}

do_build() {
  local which=${1:-all}
  case "$which" in
    native) scripts/install-deps.sh demo; build_tree native ;;
    tests) scripts/install-deps.sh tests; build_tree native-tests ;;
    win32 | win64)
      scripts/install-deps.sh win
      scripts/build-win-deps.sh "$(win_arch "$which")"
      build_tree "$which"
      ;;
    web) scripts/install-deps.sh web; scripts/build-win-deps.sh wasm; build_tree web ;;
    all)
      scripts/install-deps.sh tests win
      scripts/build-win-deps.sh i686 x86_64
      for preset in native native-tests win64 win32; do build_tree "$preset"; done
      ;;
    *) echo "build: unknown tree '$which' (native, tests, win32, win64, web)" >&2; return 2 ;;
  esac
}

build_fuzz() {
  if [ ! -f build/fuzz/build.ninja ]; then
    cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || return 1
  fi
  cmake --build build/fuzz -j "$jobs"
}

# --- Wine session -----------------------------------------------------------

xvfb_pid=""
second_xvfb_pid=""
stop_wine() {
  if [ -n "$second_xvfb_pid" ]; then
    WINEPREFIX=$LMR_WINE_SECOND_PREFIX wineserver -k >/dev/null 2>&1 || true
    kill "$second_xvfb_pid" >/dev/null 2>&1 || true
    second_xvfb_pid=""
  fi
  if [ -n "$xvfb_pid" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" >/dev/null 2>&1 || true
    xvfb_pid=""
  fi
}

# A free X display number from 99 up; Xvfb on it answers at once.
free_display() {
  local display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  echo "$display"
}

# Debian installs Wine's 64-bit loader outside the PATH.
wine64_loader() {
  if command -v wine64 >/dev/null 2>&1; then command -v wine64; else echo /usr/lib/wine/wine64; fi
}

# Wine's 32-bit loader is a 32-bit Linux program. Some machines of this kind
# run no 32-bit code at all (the kernel answers "Exec format error"); there
# scripts/enable-i386.sh registers qemu's user-mode emulator for it, and
# every start of a 32-bit Windows program takes minutes.
emulated_32bit() { grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; }
native_32bit() { ! emulated_32bit && /lib/ld-linux.so.2 --version >/dev/null 2>&1; }

# What the i686 smoke runs start (run_i686): all the tree builds where
# 32-bit code runs natively, these alone where it is emulated.
i686_smoke_targets=(lmr_win32_smoke nphost NPLMR32 NPTMB32 PXM97)

# One X display and one persistent Wine server for the whole Win32 run. The
# server is started before CTest: started from inside CTest, Wine's
# background services would inherit CTest's output pipe and keep it waiting.
# It is also started before the prefix is made, so the session that
# wineboot sets up is the one the tests use (every new server session
# starts wineboot again). The 64-bit loader sets the session up: it runs
# natively even where 32-bit programs are emulated.
# start_wine [SCREEN]: SCREEN is Xvfb's WIDTHxHEIGHTxDEPTH (1024x768x24).
start_wine() {
  scripts/enable-i386.sh
  local display screen=${1:-1024x768x24}
  display=$(free_display)
  Xvfb ":$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap stop_wine EXIT
  export DISPLAY=":$display"
  # No Mono or Gecko install dialog can hang the run, and a program that
  # crashes ends at once instead of waiting in Wine's debugger.
  export WINEPREFIX="$root/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true  # a server already running for the prefix serves as well
  local limit=${LMR_WINE_TIMEOUT:-1200} wine64
  wine64=$(wine64_loader)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the Wine prefix in $WINEPREFIX (once)"
    timeout --kill-after=30 "$limit" "$wine64" wineboot.exe -i </dev/null >/dev/null 2>&1 || true
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  else
    timeout --kill-after=30 "$limit" "$wine64" cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
}

# A second session beside the first, for the Win32 tests that CTest runs
# alongside the rest (the Pixmoor half, see lmr_win32_test_executable): an
# X display of its own and a copy of the prefix with its own server, so the
# two halves share no windows, mouse, registry or drive letters. The copy
# is taken with the first server stopped, which writes the registry out.
start_second_wine() {
  local limit=${LMR_WINE_TIMEOUT:-1200} wine64 display
  wine64=$(wine64_loader)
  export LMR_WINE_SECOND_PREFIX="$root/build/wine-prefix-second"
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$LMR_WINE_SECOND_PREFIX"
  cp -a "$WINEPREFIX" "$LMR_WINE_SECOND_PREFIX"
  wineserver -p 2>/dev/null || true  # a server already running for the prefix serves as well
  timeout --kill-after=30 "$limit" "$wine64" cmd /c exit </dev/null >/dev/null 2>&1 || true
  display=$(free_display)
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  second_xvfb_pid=$!
  export LMR_WINE_SECOND_DISPLAY=":$display"
  WINEPREFIX=$LMR_WINE_SECOND_PREFIX wineserver -p
  WINEPREFIX=$LMR_WINE_SECOND_PREFIX DISPLAY=$LMR_WINE_SECOND_DISPLAY \
    timeout --kill-after=30 "$limit" "$wine64" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# --- Commands ---------------------------------------------------------------

# CTest shows one line per Windows test program; GoogleTest's own closing
# lines say how many tests ran inside it.
gtest_summary() {
  grep -hE '^\[==========\] [0-9]+ tests? from .* ran|^\[  (PASSED|FAILED)  \] [0-9]+ test' \
    "$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}

# The i686 run: the full suite where 32-bit code runs natively; otherwise
# the smoke program alone, since each emulated start costs minutes. Then,
# with Wine reporting Windows 98 and then NT 4.0 (so a version check of
# ours or of a runtime piece shows), the deliverables' nphost plays a page
# through the deliverables' NPLMR32 and NPTMB32 (the windmill sample,
# compiled by the native test tree, and an applet), and the deliverables'
# PXM97 writes a page, worked by the twin's pxmdrive.
run_i686() {
  local status=0 version
  if emulated_32bit; then
    echo "i686 run: smoke runs only. This machine runs no 32-bit code natively, so"
    echo "32-bit Wine runs through qemu's emulator (minutes per program start); the"
    echo "full suite ran on the 64-bit twin above."
    export LMR_WINE_EMULATED=1
    ctest --preset win32-smoke || status=1
  else
    echo "i686 run: the full suite (32-bit code runs natively here)"
    ctest --preset win32 -j 2 || status=1
  fi
  gtest_summary build/win32
  for version in win98 nt40; do
    set_wine_version "$version"
    echo "i686 smoke runs with Wine reporting $version"
    tools/win32_smoke/nphost_smoke.sh build/win32/bin build/native-tests/samples/windmill.lmr \
      "build/win32/nphost-smoke-$version" || status=1
    tools/win32_smoke/pxm97_smoke.sh build/win32/bin build/win64/bin "build/win32/pxm97-smoke-$version" || status=1
  done
  set_wine_version ""
  return $status
}

# set_wine_version VERSION: the Windows version Wine reports to every
# program in the prefix (win98, nt40, ...); none given: Wine's default.
set_wine_version() {
  local wine64
  wine64=$(wine64_loader)
  if [ -n "$1" ]; then
    "$wine64" reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1
  else
    "$wine64" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
  fi
}

# SETUP.EXE installs and uninstalls silently in a copy of the prefix with
# fake browsers; the stub rewriter's probe runs as rewritten.
run_installer_tests() {
  local status=0
  local test code
  for test in "dist/tests/installer_test.sh build/dist/stage/package/SETUP.EXE build/dist-installer-test" \
    "dist/nsis_stubs/tests/rewrite_test.sh build/nsis-stubs-test"; do
    code=0
    $test || code=$?
    # 77: Wine could not run the program at all, as scripts/wine-run.sh says.
    if [ "$code" -eq 77 ]; then
      echo "${test%% *}: not run (Wine could not start the program)"
    elif [ "$code" -ne 0 ]; then
      status=1
    fi
  done
  return $status
}

do_test() {
  local status=0
  stage "installing packages"
  scripts/install-deps.sh tests win fuzz web dist
  stage_done
  stage "libjpeg for i686 and x86_64"
  scripts/build-win-deps.sh i686 x86_64
  stage_done
  for preset in native-tests win64 win32; do
    stage "building $(tree_dir "$preset")"
    if [ "$preset" = win32 ] && ! native_32bit; then
      echo "32-bit code is emulated here: the i686 smoke runs' programs only"
      build_tree win32 "${i686_smoke_targets[@]}"
    else
      build_tree "$preset"
    fi
    stage_done
  done
  stage "release package (build/dist: NSIS stubs for the Pentium, SETUP.EXE, the zip)"
  make_dist || status=1
  stage_done
  stage "building build/fuzz"
  build_fuzz || status=1
  stage_done
  stage "building build/web (libjpeg for WebAssembly, the player module)"
  do_build web || status=1
  stage_done

  stage "native tests"
  ctest --preset native-tests || status=1
  stage_done
  stage "fuzz targets over their seed corpora (fixed seed and run count)"
  if [ -f build/fuzz/CTestTestfile.cmake ]; then
    ctest --test-dir build/fuzz --output-on-failure -j "$jobs" || status=1
  else
    echo "the fuzz targets did not build"
  fi
  stage_done
  stage "period check (Windows 95 and NT 4.0 imports, Pentium instructions)"
  run_period_check || status=1
  stage_done
  stage "web player in headless Chromium and Firefox"
  web/run_tests.sh build/native-tests/bin build/native-tests/samples || status=1
  stage_done

  if [ "${LMR_WINE:-1}" = 0 ]; then
    echo "== Win32 tests built but not run (LMR_WINE=0)"
  else
    stage "Wine session (Xvfb, server, prefix)"
    start_wine
    start_second_wine
    stage_done
    stage "Win32 suite on the x86_64 twin under 64-bit Wine"
    ctest --preset win64 -j 2 || status=1
    gtest_summary build/win64
    stage_done
    stage "i686 deliverables under Wine"
    run_i686 || status=1
    stage_done
    stage "the installer under Wine (32-bit)"
    run_installer_tests || status=1
    stage_done
    stop_wine
  fi

  echo "== time per stage"
  printf '%s\n' "${timings[@]}"
  return $status
}

do_demo() {
  scripts/install-deps.sh demo win
  build_tree native lmr2png contact_sheet samples bmp2png lmrexport
  samples/render_demo.sh build/bin build/samples build/demo
  # The samples as every system shows them: MP4, GIF and APNG, and a report.
  build/bin/lmrexport --batch build/samples -o build/demo --formats mp4,gif,apng
  # The main job: the samples in a page, played by the plug-in in our test
  # browser. The x86_64 twin runs natively under Wine's 64-bit loader.
  scripts/build-win-deps.sh x86_64
  build_tree win64 nphost NPLMR32 NPTMB32 PXM97 pxmdrive pxmrecord
  # The demo page, its embeds one below the other, is taller than 768.
  start_wine 1024x1100x24
  samples/nphost_demo.sh build/win64/bin build/bin build/samples build/demo
  stop_wine
  # Pixmoor writes the picture page of a generated folder tree; shots of
  # its two windows in English and German.
  pixindex/demo/demo.sh build/win64 build/demo build/bin
}

# Each target runs on a scratch copy of its corpus, so the seeds stay as
# committed; inputs that crash, leak or time out land in build/fuzz/findings.
do_fuzz() {
  local seconds=$1 found=0
  case "$seconds" in '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number" >&2; return 2 ;; esac
  scripts/install-deps.sh fuzz
  build_fuzz
  mkdir -p build/fuzz/findings
  for target in movie compiler dump player; do
    local work="build/fuzz/work/$target" log="build/fuzz/$target.log" dict=fuzz/lmr.dict
    # A target with its own dictionary has it written by the build.
    [ -f "build/fuzz/fuzz_$target.dict" ] && dict="build/fuzz/fuzz_$target.dict"
    rm -rf "$work" && mkdir -p "$work" && cp fuzz/corpus/$target/* "$work/"
    echo "== fuzz_$target for $seconds s"
    build/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -dict="$dict" -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
      "$work" >"$log" 2>&1 || found=1
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
    grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true
    grep -E '^(SUMMARY|==[0-9]+==ERROR)' "$log" || true
  done
  echo "findings: $(find build/fuzz/findings -type f | wc -l) file(s) in build/fuzz/findings (logs: build/fuzz/*.log)"
  [ "$found" -eq 0 ]
}

# The samples come from the native tree; the page server runs until stopped.
do_web() {
  do_build web
  build_tree native samples
  node web/serve.mjs build/web/www --mount /samples/=build/samples --port "${LMR_WEB_PORT:-0}"
}

# The release package: build/dist/lumora-VERSION-win32.zip with the i686
# deliverables, README.TXT and SETUP.EXE (dist/README.md).
do_dist() {
  scripts/install-deps.sh win dist
  scripts/build-win-deps.sh i686
  build_tree win32 NPLMR32 NPTMB32 PXM97
  make_dist
}

make_dist() {
  scripts/build-nsis-stubs.sh && dist/make_dist.sh build/win32/bin build/dist
}

# The period check: the check's own test, then the deliverables and the
# installer, which must load on Windows 95 and NT 4.0 and run on a Pentium
# (tools/period_check/README.md).
period_images=(build/win32/bin/NPLMR32.dll build/win32/bin/NPTMB32.dll build/win32/bin/PXM97.exe
  build/dist/stage/package/SETUP.EXE)
run_period_check() {
  local status=0
  python3 tools/period_check/tests/test_period_check.py || status=1
  tools/period_check/period_check.py "${period_images[@]}" || status=1
  return $status
}

do_bench() {
  scripts/install-deps.sh bench win
  bench/run_bench.sh build/bench
  bench/export_bench.sh build/bench
  # The deliverables as users download them.
  scripts/build-win-deps.sh i686
  build_tree win32 NPLMR32 NPTMB32 PXM97 >/dev/null
  bench/deliverable_sizes.sh build/win32/bin
}

case "${1:-}" in
  build) do_build "${2:-all}" ;;
  test) do_test ;;
  demo) do_demo ;;
  web) do_web ;;
  bench) do_bench ;;
  dist) do_dist ;;
  fuzz) do_fuzz "${2:-60}" ;;
  -h | --help | help) usage ;;
  *) usage >&2; exit 2 ;;
esac
