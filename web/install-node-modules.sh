#!/usr/bin/env bash
# Installs the web tests' JavaScript packages, pinned in web/package.json,
# into web/node_modules with npm and the registry this machine is set up
# with: no lock file, and no browser download (the tests drive Debian's
# Chromium). Quick when they are there already.
set -euo pipefail
cd "$(dirname "$0")"
installed=node_modules/.installed-package.json
if [ -f "$installed" ] && cmp -s package.json "$installed"; then exit 0; fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-package-lock --no-audit --no-fund --loglevel=error
cp package.json "$installed"
