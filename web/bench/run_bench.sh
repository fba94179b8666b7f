#!/usr/bin/env bash
# Builds and runs the web player's frame benchmark (see README.md here):
#   web/bench/run_bench.sh [MOVIE] [ROUNDS]
# MOVIE defaults to the windmill sample of the native tree
# (build/samples/windmill.lmr, from ./run.sh build native). Builds the
# native side in build/web-bench and the WebAssembly side in build/web;
# runs in Chromium and then in Firefox (LMR_BROWSERS chooses).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
movie=${1:-build/samples/windmill.lmr}
cmake -S web/bench -B build/web-bench -G Ninja >/dev/null
cmake --build build/web-bench -j "${LMR_JOBS:-2}" >/dev/null
cmake --build --preset web -j "${LMR_JOBS:-2}" --target lumora_player web_site lumora_frame_bench >/dev/null
web/install-node-modules.sh
for browser in ${LMR_BROWSERS:-chromium firefox}; do
  LMR_BROWSER=$browser node web/bench/frame_bench.mjs build/web-bench/frame_bench build/web "$movie" "${2:-9}"
done
