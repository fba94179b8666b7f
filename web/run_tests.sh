#!/usr/bin/env bash
# Runs the web player's tests in headless Chromium and then in headless
# Firefox (node's test runner; Debian's Chromium through playwright-core,
# Debian's Firefox ESR through puppeteer-core), against pages served on
# loopback:
#   web/run_tests.sh TOOLS-DIR SAMPLES-DIR [SITE-DIR]
# LMR_BROWSERS names the browsers to run in (default "chromium firefox").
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
status=0
for browser in ${LMR_BROWSERS:-chromium firefox}; do
  echo "== the web player's tests in $browser"
  LMR_BROWSER=$browser node --test "$here"/tests/*.test.mjs || status=1
done
exit $status
