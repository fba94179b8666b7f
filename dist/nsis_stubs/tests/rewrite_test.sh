#!/usr/bin/env bash
# Tests of rewrite_cmov.py:
#   dist/nsis_stubs/tests/rewrite_test.sh WORK-DIR
# What it must refuse (usage, a file that is no executable, an image with
# relocations), and that a program full of cmov, rewritten, holds none and
# prints what the same code prints natively: one 32-bit process under Wine
# (DISPLAY and WINEPREFIX are the caller's; nothing in the prefix changes).
# Exit status: 0 passed, 1 failed, 2 usage, 77 Wine could not run the
# probe (the refusals were checked all the same).
set -euo pipefail
if [ "$#" -ne 1 ]; then
  echo "usage: rewrite_test.sh WORK-DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
rewriter=$here/../rewrite_cmov.py
work=$1
rm -rf "$work"
mkdir -p "$work"
cc=i686-w64-mingw32-gcc
flags=(-O2 -march=pentiumpro -Wall -Wextra -Werror -nostdlib -ffreestanding -e _start)
no_relocs=(-Wl,--disable-dynamicbase,--disable-reloc-section)
failed=0
fail() { echo "rewrite test: FAILED: $*" >&2; failed=1; }
cmov_count() { i686-w64-mingw32-objdump -d "$1" | grep -cE '\scmov' || true; }

"$cc" "${flags[@]}" "${no_relocs[@]}" -o "$work/probe.exe" "$here/cmov_probe_win32.c" -lkernel32
"$cc" "${flags[@]}" -Wl,--dynamicbase -o "$work/probe-relocs.exe" "$here/cmov_probe_win32.c" -lkernel32
echo "not an executable" >"$work/text.exe"
[ "$(cmov_count "$work/probe.exe")" -gt 0 ] || fail "the probe holds no cmov: it tests nothing"

# Refusals: arguments | exit status | what the message names.
cases=(
  "|2|usage"
  "$work/text.exe $work/out.exe|1|not an MZ executable"
  "$work/probe-relocs.exe $work/out.exe|1|relocations"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args want_status want_text <<<"$c"
  status=0
  # shellcheck disable=SC2086 # the arguments are split on purpose
  message=$(python3 "$rewriter" $args 2>&1) || status=$?
  [ "$status" = "$want_status" ] || fail "rewrite_cmov $args: exit $status, not $want_status"
  grep -qF "$want_text" <<<"$message" || fail "rewrite_cmov $args says '$message', without '$want_text'"
done
[ ! -e "$work/out.exe" ] || fail "a refused rewrite wrote its output"

python3 "$rewriter" "$work/probe.exe" "$work/probe-pentium.exe"
[ "$(cmov_count "$work/probe-pentium.exe")" = 0 ] || fail "the rewritten probe still holds cmov"

gcc -O2 -Wall -Wextra -Werror -o "$work/probe-native" "$here/cmov_probe_native.c"
want=$("$work/probe-native")
if ! command -v wine >/dev/null || [ -z "${WINEPREFIX:-}" ]; then
  echo "rewrite test: not run under Wine: no wine or no WINEPREFIX" >&2
  [ "$failed" -eq 0 ] && exit 77
  exit 1
fi
status=0
got=$(WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
  timeout --kill-after=30 "${LMR_WINE_TEST_TIMEOUT:-900}" wine "$work/probe-pentium.exe" </dev/null) || status=$?
if [ -z "$got" ] && [ "$status" -ge 124 ]; then
  echo "rewrite test: Wine broke off the probe (exit $status)" >&2
  [ "$failed" -eq 0 ] && exit 77
  exit 1
fi
[ "$got" = "$want" ] || fail "the rewritten probe prints '$got', natively '$want'"

if [ "$failed" -ne 0 ]; then
  echo "rewrite test: failed (work folder: $work)"
  exit 1
fi
echo "rewrite test: passed"
