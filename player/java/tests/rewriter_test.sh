#!/bin/sh
# Runs the class rewriter over small classes: ones it must turn into format
# 45.3 that the JVM still verifies and runs, and ones it must refuse
# because they hold something newer, writing nothing.
# Usage: rewriter_test.sh JAVA JAVAC JAVAP REWRITER FIXTURES WORKDIR
set -u
java=$1 javac=$2 javap=$3 rewriter=$4 fixtures=$5 work=$6
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$work" && mkdir -p "$work/in" "$work/out" "$work/rewriter"

# Compiled once here: each start from source would compile it again.
"$javac" -d "$work/rewriter" "$rewriter" || { echo "FAIL: the rewriter did not compile"; exit 1; }
rewrite() { "$java" -cp "$work/rewriter" ClassRewriter "$@"; }

# fixture | javac release | expected: "runs OUTPUT" or "refused MESSAGE PART"
while IFS='|' read -r fixture release expected; do
  [ -n "$fixture" ] || continue
  class=${fixture%.java}
  mkdir -p "$work/in/$class" "$work/out/$class"
  if ! "$javac" --release "$release" -d "$work/in/$class" "$fixtures/$fixture" 2>"$work/javac.log"; then
    cat "$work/javac.log"; fail "$fixture did not compile"; continue
  fi
  out="$work/out/$class/$class.class"
  rewrite "$work/in/$class/$class.class" "$out" >"$work/rewrite.log" 2>&1
  result=$?
  case "$expected" in
    runs\ *)
      want=${expected#runs }
      if [ "$result" -ne 0 ]; then cat "$work/rewrite.log"; fail "$fixture was refused"; continue; fi
      rewrite --check "$out" >/dev/null 2>&1 || fail "$fixture: the result fails the format check"
      "$javap" -v "$out" | grep -q 'major version: 45' || fail "$fixture: the result is not format 45"
      ! "$javap" -v "$out" | grep -q "StackMapTable: number_of_entries" || fail "$fixture: StackMapTable left in"
      got=$("$java" -cp "$work/out/$class" "$class" 2>&1)
      [ "$got" = "$want" ] || fail "$fixture: the rewritten class printed '$got', not '$want'"
      ;;
    refused\ *)
      want=${expected#refused }
      [ "$result" -eq 1 ] || fail "$fixture: rewriter ended with $result, not 1"
      grep -qF "$want" "$work/rewrite.log" || fail "$fixture: message '$(cat "$work/rewrite.log")' lacks '$want'"
      [ ! -e "$out" ] || fail "$fixture: a refused class was written"
      ;;
  esac
done <<'TABLE'
Branches.java|8|runs sum 101 big 123
ClassLiteral.java|8|refused ldc of constant
Lambda.java|8|refused newer than 45.3
Concat.java|9|refused is outside 45 to 52
TABLE

# A cut-off class file is refused, not read past its end.
head -c 200 "$work/in/Branches/Branches.class" >"$work/cut.class"
rewrite "$work/cut.class" "$work/cut-out.class" >"$work/rewrite.log" 2>&1
[ $? -eq 1 ] && grep -q truncated "$work/rewrite.log" || fail "a cut-off class: $(cat "$work/rewrite.log")"
[ ! -e "$work/cut-out.class" ] || fail "a cut-off class was written"

# javac's own output is not format 45.3: the check says so.
rewrite --check "$work/in/Branches/Branches.class" >"$work/rewrite.log" 2>&1
[ $? -eq 1 ] && grep -q 'version 52.0, not 45.3' "$work/rewrite.log" || fail "check of javac's output: $(cat "$work/rewrite.log")"

[ "$status" -eq 0 ] && echo "class rewriter: as expected"
exit $status
