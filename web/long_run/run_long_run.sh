#!/usr/bin/env bash
# Runs the web player's long run (see long_run.mjs here) in headless
# Chromium and then in headless Firefox (LMR_BROWSERS chooses):
#   web/long_run/run_long_run.sh [--cycles N] [--minutes N] [--elements N]
# Defaults: 1000 players made and removed, then 20 playing for 10 minutes.
# Takes the built site (build/web/www, from ./run.sh build web) and the
# compiled samples of the native test tree or, failing that, of the native
# tree (LMR_WEB_SITE and LMR_SAMPLES choose others). Exits with status 1
# when a browser's run found a leak.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
web/install-node-modules.sh
export LMR_WEB_SITE=${LMR_WEB_SITE:-$root/build/web/www}
if [ -z "${LMR_SAMPLES:-}" ]; then
  LMR_SAMPLES=$root/build/native-tests/samples
  [ -d "$LMR_SAMPLES" ] || LMR_SAMPLES=$root/build/samples
fi
export LMR_SAMPLES
status=0
for browser in ${LMR_BROWSERS:-chromium firefox}; do
  LMR_BROWSER=$browser node web/long_run/long_run.mjs "$@" || status=1
done
exit $status
