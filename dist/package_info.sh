#!/usr/bin/env bash
# Prints what the package says about the plug-ins, as NSIS defines, read
# from where the sources say it once: the release version from
# player/resources/nplmr32_version.h, descriptions, MIME types and
# suffixes from the plug-ins' version blocks, the class file name from the
# player's Java glue.
#   dist/package_info.sh          (prints the defines; exit 1 when a value
#                                  is missing or not plain)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version_h=$root/player/resources/nplmr32_version.h
lmr_rc=$root/player/resources/nplmr32.rc
tmb_rc=$root/launcher/resources/nptmb32.rc
class_h=$root/player/host/win32/java_class_file.h

fail() { echo "package_info: $*" >&2; exit 1; }

# "1, 1, 0, 2" -> 1.1.0.2
dotted() { tr -d ' ' <<<"$1" | tr , .; }

# The string VALUE NAME of a version block, without its closing \0.
rc_value() {
  sed -n "s/^ *VALUE \"$2\", \"\\(.*\\)\"\$/\\1/p" "$1" | sed 's/\\0$//' | head -n 1
}

# One define; values go into NSIS strings and registry values, so only
# plain text passes (one MIME type per plug-in: the keys are written for
# one).
define() {
  case "$2" in
    "" | *'"'* | *'$'* | *'|'* | *'\'*) fail "$1 is '$2': empty or not plain text" ;;
  esac
  printf '!define %s "%s"\n' "$1" "$2"
}

version=$(dotted "$(sed -n 's/^#define LMR_VERSION_NUMBERS //p' "$version_h")")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version in $version_h"
define VERSION "$version"

# plugin PREFIX RC-FILE ID FILE-VERSION
plugin() {
  local p=$1 rc=$2 product vendor open_name
  product=$(rc_value "$rc" ProductName)
  vendor=$(rc_value "$rc" CompanyName)
  open_name=$(rc_value "$rc" FileOpenName)
  define "${p}_ID" "$3"
  define "${p}_FILE" "$(rc_value "$rc" OriginalFilename)"
  define "${p}_DESCRIPTION" "$(rc_value "$rc" FileDescription | sed 's/ *$//')"
  define "${p}_PRODUCT" "$product"
  define "${p}_VENDOR" "${vendor:-$product}"
  define "${p}_VERSION" "$4"
  define "${p}_MIME" "$(rc_value "$rc" MIMEType)"
  # "Tamble Applet (*.tmx)" -> "Tamble Applet"
  define "${p}_MIME_DESCRIPTION" "${open_name% (*}"
  define "${p}_SUFFIXES" "$(rc_value "$rc" FileExtents)"
}
plugin LMR "$lmr_rc" "@lumora/NPLMR32" "$version"
plugin TMB "$tmb_rc" "@lumora/NPTMB32" "$(dotted "$(rc_value "$tmb_rc" FileVersion)")"
define JAVA_CLASS_FILE "$(sed -n 's/.*JavaClassFileName = "\(.*\)";/\1/p' "$class_h")"
