#!/usr/bin/env bash
# Runs the web player's tests in headless Chromium (node's test runner,
# playwright-core, Debian's Chromium), against pages served on loopback:
#   web/run_tests.sh TOOLS-DIR SAMPLES-DIR [SITE-DIR]
# TOOLS-DIR holds the native lmrc and lmr2png (fixtures and reference
# pictures), SAMPLES-DIR the compiled sample movies, SITE-DIR the built web
# player (default build/web/www). Installs the tests' npm packages first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ "$#" -ge 2 ] || { echo "usage: web/run_tests.sh TOOLS-DIR SAMPLES-DIR [SITE-DIR]" >&2; exit 2; }
"$here/install-node-modules.sh"
LMR_TOOLS=$(realpath "$1")
LMR_SAMPLES=$(realpath "$2")
LMR_WEB_SITE=$(realpath "${3:-$here/../build/web/www}")
export LMR_TOOLS LMR_SAMPLES LMR_WEB_SITE
exec node --test "$here"/tests/*.test.mjs
