#!/bin/sh
# Reads the built Lumora class file with javap, the JDK's own reader, and
# compares what it shows with the class the browser expects: format 45.3,
# source file, package access, base class, and every member with its
# descriptor and access flags, nothing more.
# Usage: check_class_file.sh JAVAP LUMORA.class
set -u
javap=$1
class=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! "$javap" -v -p "$class" >"$listing" 2>&1; then
  cat "$listing"
  echo "FAIL: javap could not read $class"
  exit 1
fi

for line in '  minor version: 3' '  major version: 45' 'SourceFile: "Lumora.java"' \
  'class Lumora extends netscape.plugin.Plugin' '  flags: (0x0020) ACC_SUPER'; do
  grep -qxF "$line" "$listing" || fail "javap shows no line '$line'"
done

# One line per member: name, descriptor, access flags.
members=$(awk '
  /^\{$/ { inside = 1; next }
  /^\}$/ { inside = 0 }
  inside && /^  [^ ].*;$/ {
    decl = $0
    if (decl ~ /\(/) { sub(/\(.*/, "", decl) } else { sub(/;$/, "", decl) }
    n = split(decl, words, " ")
    name = words[n]
    if (name == "Lumora") name = "<init>"
    next
  }
  inside && /^    descriptor: / { descriptor = $2; next }
  inside && /^    flags: / { print name, descriptor, substr($2, 2, 6) }
' "$listing" | sort)

expected=$(sort <<'TABLE'
panModePixels I 0x0011
panModePercent I 0x0011
IsPlaying ()Z 0x0101
Play ()V 0x0101
StopPlay ()V 0x0101
TotalFrames ()I 0x0101
CurrentFrame ()I 0x0101
GotoFrame (I)V 0x0101
Rewind ()V 0x0001
Back ()V 0x0001
Borward ()V 0x0001
PercentLoaded ()I 0x0101
Pan (III)V 0x0101
Zoom (I)V 0x0101
SetZoomRect (IIII)V 0x0101
LMCommand (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V 0x0002
<init> ()V 0x0000
TABLE
)
if [ "$members" != "$expected" ]; then
  fail "members differ (< expected, > shown by javap):"
  printf '%s\n' "$expected" >"$listing.expected"
  printf '%s\n' "$members" >"$listing.shown"
  diff "$listing.expected" "$listing.shown" | sed -n 's/^[<>]/  &/p'
  rm -f "$listing.expected" "$listing.shown"
fi

# The two fields are constants.
for field in 'panModePixels;:int 0' 'panModePercent;:int 1'; do
  decl=${field%%:*}
  value=${field#*:}
  grep -A3 -F "public final int $decl" "$listing" | grep -qxF "    ConstantValue: $value" ||
    fail "$decl is not the constant $value"
done

# Nothing a 45.3 reader would not know (the format check walks the file
# itself; this is the same question asked of javap's reading).
if grep -nE 'StackMapTable|BootstrapMethods|invokedynamic|MethodHandle|MethodType|InvokeDynamic|NestHost|NestMembers|Signature:|RuntimeVisible|RuntimeInvisible|MethodParameters|InnerClasses|EnclosingMethod|Module|ACC_SYNTHETIC' "$listing"; then
  fail "javap shows parts newer than format 45.3 (above)"
fi

[ "$status" -eq 0 ] && echo "Lumora class file: as expected"
exit $status
