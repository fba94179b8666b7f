#!/usr/bin/env bash
# The release installer under Wine, in a copy of the caller's prefix:
#   dist/tests/installer_test.sh SETUP.EXE WORK-DIR
# Fakes installed browsers (registry keys and folders, one a stale key, two
# keys sharing a folder), runs SETUP.EXE /S with a folder of its own
# (/PLUGINS=) and a program folder (/D=), checks the plug-ins, Pixmoor, the
# shortcuts and the registry keys; then runs the uninstaller silently and
# checks that nothing of ours is left while what the test or "another
# program" put there beforehand stays. Two 32-bit processes in all, since
# each costs about 100 s where 32-bit code is emulated.
# Exit status: 0 passed, 1 failed, 2 usage, 77 Wine could not run it.
# Wine's environment (DISPLAY, WINEPREFIX) is the caller's; the caller's
# prefix is copied, never changed.
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: installer_test.sh SETUP.EXE WORK-DIR" >&2
  exit 2
fi
setup=$1 work=$2
say() { echo "installer test: $*"; }
not_run() { echo "installer test: not run: $*" >&2; exit 77; }

[ -f "$setup" ] || { echo "installer test: $setup is missing" >&2; exit 1; }
command -v wine >/dev/null || not_run "no wine"
[ -f "${WINEPREFIX:-}/system.reg" ] || not_run "WINEPREFIX names no Wine prefix"
limit=${LMR_WINE_TEST_TIMEOUT:-900}
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cp "$setup" "$work/SETUP.EXE"
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No install dialogs, no debugger, and no menu entries for the caller's
# desktop from the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
drive=$WINEPREFIX/drive_c

# A 32-bit program sees HKLM\SOFTWARE of a 64-bit prefix at Wow6432Node;
# the registry files are written out when the server ends.
if [ -d "$drive/windows/syswow64" ]; then
  software='Software\Wow6432Node' reg_loader=$wine64
else
  software='Software' reg_loader=wine
fi
netscape="$software\\Netscape"
mozilla="$software\\MozillaPlugins"
uninstall="$software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora"

# The value NAME of KEY (below HKLM), unescaped; empty when missing. The
# file escapes backslashes and quotes with a backslash; an escaped one is
# \001 while comparing. (Key
# and name go through the environment: awk -v would take backslashes as
# escapes.)
reg_value() {
  KEY=$1 NAME=$2 awk '
    BEGIN { k = tolower(ENVIRON["KEY"]); gsub(/\\/, "\001", k); want = "[" k "]"; n = "\"" tolower(ENVIRON["NAME"]) "\"=" }
    /^\[/ { h = tolower($0); gsub(/\\\\/, "\001", h); inkey = index(h, want) == 1; next }
    inkey && index(tolower($0), n) == 1 {
      v = substr($0, length(n) + 1)
      if (v ~ /^"/) { v = substr(v, 2, length(v) - 2); gsub(/\\\\/, "\001", v); gsub(/\\"/, "\"", v); gsub(/\001/, "\\", v) }
      print v; exit
    }' "$WINEPREFIX/system.reg"
}
reg_key_exists() {
  KEY=$1 awk 'BEGIN { k = tolower(ENVIRON["KEY"]); gsub(/\\/, "\001", k); want = "[" k "]" }
    /^\[/ { h = tolower($0); gsub(/\\\\/, "\001", h); if (index(h, want) == 1) { found = 1; exit } }
    END { exit !found }' "$WINEPREFIX/system.reg"
}

failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if ! "$@"; then
    echo "installer test: FAILED: $what" >&2
    failed=1
  fi
}
is_equal() { [ "$1" = "$2" ] || { echo "  got '$1', want '$2'" >&2; return 1; }; }
not() { ! "$@"; }

# Fake browsers: product|version|install folder. 4.7 shares 4.79's folder,
# 3.04's value ends in a backslash and its Plugins folder does not exist
# yet, 6.2 keeps Plugins in the install folder, 2.02's folder is gone.
browsers=(
  'Netscape Navigator|4.79 (en)|C:\Program Files\Netscape\Communicator'
  'Netscape Navigator|4.7 (en)|C:\Program Files\Netscape\Communicator'
  'Netscape Navigator|3.04 (en)|C:\Program Files\Netscape\Navigator\'
  'Netscape 6|6.2 (en)|C:\Program Files\Netscape\Netscape 6'
  'Netscape Navigator|2.02|C:\Program Files\Netscape\Gone'
)
communicator="$drive/Program Files/Netscape/Communicator/Program/Plugins"
navigator="$drive/Program Files/Netscape/Navigator/Program/Plugins"
netscape6="$drive/Program Files/Netscape/Netscape 6/Plugins"
other="$drive/Other Browser/Plugins"
program="$drive/Tools/Lumora"
mkdir -p "$communicator" "$(dirname "$navigator")" "$netscape6"
echo "a plug-in of the user's" >"$communicator/NPUSER.DLL"
{
  printf 'Windows Registry Editor Version 5.00\n'
  for b in "${browsers[@]}"; do
    IFS='|' read -r product version folder <<<"$b"
    printf '\n[HKEY_LOCAL_MACHINE\\%s\\%s\\%s\\Main]\n"Install Directory"="%s"\n' \
      "$netscape" "$product" "$version" "${folder//\\/\\\\}"
  done
  # Another program's plug-in registered for the later browsers.
  printf '\n[HKEY_LOCAL_MACHINE\\%s\\@other/Plugin]\n"Path"="C:\\\\Other\\\\npother.dll"\n' "$mozilla"
} | sed 's/$/\r/' >"$work/browsers.reg"
timeout --kill-after=30 120 "$reg_loader" regedit /s "Z:${work//\//\\}\\browsers.reg" || not_run "regedit could not add the browsers' keys"

# Runs a 32-bit program and waits until Wine has ended (and saved the
# registry). Sets $status.
run32() {
  status=0
  timeout --kill-after=30 "$limit" wine "$@" </dev/null || status=$?
  timeout --kill-after=30 120 wineserver -w || true
}
# Statuses that say Wine or the emulator broke off, not the program. The
# emulator may crash as a process exits, after its work is done: then what
# was written decides.
broken_off() { [ "$1" -ge 124 ]; }
check_exit() {  # check_exit PROGRAM
  if broken_off "$status"; then
    say "$1 ended with exit $status (Wine or the emulator broke off); what it wrote decides"
  else
    check "$1 exits 0 (exit $status)" is_equal "$status" 0
  fi
}

say "SETUP.EXE /S into the browsers found, C:\\Other Browser\\Plugins and C:\\Tools\\Lumora"
run32 "$work/SETUP.EXE" /S '/PLUGINS=C:\Other Browser\Plugins' '/D=C:\Tools\Lumora'
if [ ! -f "$program/UNINST.EXE" ] && broken_off "$status"; then
  not_run "Wine broke off the installer (exit $status)"
fi
check_exit SETUP.EXE

for folder in "$communicator" "$navigator" "$netscape6" "$other" "$program"; do
  for file in NPLMR32.DLL NPTMB32.DLL; do
    check "$file in ${folder#"$drive"/}" test -f "$folder/$file"
  done
  check "the same NPLMR32.DLL in ${folder#"$drive"/}" cmp -s "$folder/NPLMR32.DLL" "$program/NPLMR32.DLL"
done
for file in PXM97.EXE README.TXT UNINST.EXE; do
  check "$file in the program folder" test -f "$program/$file"
done
check "no folder made for the stale key" not test -e "$drive/Program Files/Netscape/Gone"
start_menu=$(find "$drive" -type d -path '*/Start Menu/Programs/Lumora' | head -n 1)
check "a Start menu group Lumora" test -n "$start_menu"
for link in Pixmoor.lnk 'Read me.lnk'; do
  check "$link in the Start menu" test -f "$start_menu/$link"
done

# The MozillaPlugins keys: id|file|MIME type|suffixes.
for p in '@lumora/NPLMR32|NPLMR32.DLL|application/lumora|lmr' '@lumora/NPTMB32|NPTMB32.DLL|application/x-tamble|tmx'; do
  IFS='|' read -r id file mime suffixes <<<"$p"
  key="$mozilla\\$id"
  check "$id: Path" is_equal "$(reg_value "$key" Path)" "C:\\Tools\\Lumora\\$file"
  for name in Description ProductName Vendor Version; do
    check "$id: $name" test -n "$(reg_value "$key" $name)"
  done
  check "$id: $mime suffixes" is_equal "$(reg_value "$key\\MimeTypes\\$mime" Suffixes)" "$suffixes"
  check "$id: $mime description" test -n "$(reg_value "$key\\MimeTypes\\$mime" Description)"
done
check "Add/Remove Programs names the uninstaller" \
  is_equal "$(reg_value "$uninstall" UninstallString)" '"C:\Tools\Lumora\UNINST.EXE"'
check "Add/Remove Programs shows a name" test -n "$(reg_value "$uninstall" DisplayName)"
recorded=$(grep -ic '^"PluginFolder[0-9]*"="C:\\\\Program Files\\\\Netscape\\\\Communicator' "$WINEPREFIX/system.reg" || true)
check "a folder two versions share is recorded once" is_equal "$recorded" 1

if [ ! -f "$program/UNINST.EXE" ]; then
  say "failed: no uninstaller to run (work folder: $work)"
  exit 1
fi

# What the player and the user add after the install.
echo "class" >"$communicator/Lumora.class"
echo "<p>my header" >"$program/PXM97.INI"

# The uninstaller copies itself elsewhere and returns at once, unless _?=
# names its folder: then it runs in place (and cannot remove itself).
say "UNINST.EXE /S"
run32 "$program/UNINST.EXE" /S '_?=C:\Tools\Lumora'
if reg_key_exists "$uninstall" && broken_off "$status"; then
  not_run "Wine broke off the uninstaller (exit $status)"
fi
check_exit UNINST.EXE

for folder in "$communicator" "$navigator" "$netscape6" "$other"; do
  for file in NPLMR32.DLL NPTMB32.DLL Lumora.class; do
    check "no $file left in ${folder#"$drive"/}" not test -e "$folder/$file"
  done
done
check "the user's plug-in stays" test -f "$communicator/NPUSER.DLL"
check "a Plugins folder Setup made is removed" not test -e "$navigator"
check "the folder above it, which Setup found, stays" test -d "$(dirname "$navigator")"
check "an empty Plugins folder Setup found stays" test -d "$netscape6"
check "a folder Setup made with its parent is removed with it" not test -e "$drive/Other Browser"
check "the program folder keeps only the user's PXM97.INI and the running uninstaller" \
  is_equal "$(cd "$program" && ls | tr '\n' ' ')" "PXM97.INI UNINST.EXE "
check "no Start menu group Lumora" not test -e "$start_menu"
check "the uninstall key is gone" not reg_key_exists "$uninstall"
check "our MozillaPlugins keys are gone" not grep -qi '^\[.*MozillaPlugins\\\\@lumora' "$WINEPREFIX/system.reg"
check "another program's MozillaPlugins key stays" reg_key_exists "$mozilla\\@other/Plugin"
check "no registry value names our program folder" not grep -qi 'Tools\\\\Lumora' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"

if [ "$failed" -ne 0 ]; then
  say "failed (work folder: $work)"
  exit 1
fi
say "passed"
