#!/usr/bin/env bash
# Checks scripts/wine-probe both ways: against this machine's own 32-bit
# loader (what it says must be what the loader does), and against a stand-in
# that fails as the loader does on a kernel without 32-bit emulation (a copy
# of Wine's 32-bit loader whose ELF machine no kernel runs, so starting it
# fails with the kernel's own "Exec format error"). With the stand-in, the
# skip's words, the prefix made by the 64-bit loader, a 64-bit program run
# through scripts/wine-run, a failed set-up said in words, and the quick
# start showing the 64-bit DLL are checked.
#
# Needs the native and win64 presets built (scripts/test runs it after them).
set -uo pipefail
cd "$(dirname "$0")/../.."

work=$PWD/build/wine-probe-check
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
show() { sed 's/^/   | /' "$1"; }
preview_command='netsh.exe firewall add portopening protocol = TCP port = 80 name = "Web" scope = ALL profile = CURRENT'

echo "== this machine's own 32-bit loader"
real_loader=${CORVANE_WINE32_LOADER:-/usr/lib/wine/wine}
if scripts/wine-probe win32 >"$work/probe.log"; then
  [ -s "$work/probe.log" ] && fail "the probe printed words for a loader that starts" && show "$work/probe.log"
  # What it says holds: a 32-bit Windows program starts through Debian's wine.
  export CORVANE_WINEPREFIX=$work/prefix-32
  if ! scripts/wine-prefix init >"$work/init-32.log" 2>&1; then
    fail "the probe says 32-bit programs start, but the prefix cannot be made"
    show "$work/init-32.log"
  elif [ -f build/win32/bin/corvane-host.exe ]; then
    scripts/wine-test-run build/win32/bin/corvane-host.exe --preview '0,Web,1,,80,0,0,,0' >"$work/run-32.log" 2>&1
    grep -qF "$preview_command" "$work/run-32.log" ||
      { fail "the probe says 32-bit programs start, but corvane-host.exe (32-bit) does not"; show "$work/run-32.log"; }
  fi
  scripts/wine-prefix stop
  unset CORVANE_WINEPREFIX
else
  words=$(cat "$work/probe.log")
  echo "   this machine cannot start them: $words"
  bash -c "\"$real_loader\" --version" >/dev/null 2>&1 &&
    fail "the probe says the 32-bit loader cannot start, but it does: $words"
  grep -qF "$real_loader" "$work/probe.log" || fail "the probe's words do not name the loader: $words"
fi

echo "== a stand-in 32-bit loader that cannot start"
stand_in=$work/wine32-that-cannot-start
if [ -f /usr/lib/wine/wine ]; then cp /usr/lib/wine/wine "$stand_in"; else cp /bin/true "$stand_in"; fi
# e_machine, at byte 18 of the ELF header: 0x1234 is no machine's.
printf '\x34\x12' | dd of="$stand_in" bs=1 seek=18 conv=notrunc status=none
chmod +x "$stand_in"
export CORVANE_WINE32_LOADER=$stand_in
# Debian's wine and wineboot commands take the 32-bit loader whenever wine32
# is installed: on such a machine they fail with it, so these do too, and a
# script that still goes through them fails here.
mkdir -p "$work/bin"
for command in wine wineboot; do
  printf '#!/bin/sh\nexec "%s" "$@"\n' "$stand_in" >"$work/bin/$command"
  chmod +x "$work/bin/$command"
done
PATH=$work/bin:$PATH
expected_words="$stand_in: cannot execute binary file: Exec format error"

if scripts/wine-probe win32 >"$work/probe-stand-in.log" 2>&1; then
  fail "the probe takes a loader that cannot start for one that does"
fi
[ "$(cat "$work/probe-stand-in.log")" = "$expected_words" ] ||
  { fail "the probe's words are not the loader's own"; show "$work/probe-stand-in.log"; }
[ "$(scripts/wine-probe default)" = "$(scripts/wine-probe loader)" ] ||
  fail "without a 32-bit loader, Wine's default is not the 64-bit loader"
[ "$(scripts/wine-probe loader)" = /usr/lib/wine/wine64 ] || fail "the 64-bit loader is not Debian's"

# The skip line, the record the test run's closing lines read, and the
# failure it is with CORVANE_REQUIRE_WIN32=1.
export CORVANE_SKIPPED_FILE=$work/skipped
: >"$CORVANE_SKIPPED_FILE"
expected_skip="SKIPPED: the win32 suite: this machine cannot start 32-bit programs ($expected_words)"
CORVANE_REQUIRE_WIN32= scripts/wine-probe skip "the win32 suite" >"$work/skip.log" 2>&1 ||
  fail "a skip fails without CORVANE_REQUIRE_WIN32"
[ "$(cat "$work/skip.log")" = "$expected_skip" ] || { fail "the skip line is not as documented"; show "$work/skip.log"; }
[ "$(cat "$CORVANE_SKIPPED_FILE")" = "$expected_skip" ] || fail "the skip is not recorded for the closing lines"
if CORVANE_REQUIRE_WIN32=1 scripts/wine-probe skip "the win32 suite" >"$work/required.log" 2>&1; then
  fail "with CORVANE_REQUIRE_WIN32=1 a skip passes"
fi
grep -qF "FAILED: the win32 suite did not run, and CORVANE_REQUIRE_WIN32=1" "$work/required.log" ||
  { fail "with CORVANE_REQUIRE_WIN32=1 the failure does not name the skip"; show "$work/required.log"; }
unset CORVANE_SKIPPED_FILE

# The prefix, made by the 64-bit loader, and a 64-bit program run in it.
export CORVANE_WINEPREFIX=$work/prefix-64
if ! scripts/wine-prefix init >"$work/init-64.log" 2>&1; then
  fail "without a 32-bit loader the prefix cannot be made"
  show "$work/init-64.log"
else
  grep -qx '#arch=win64' "$CORVANE_WINEPREFIX/system.reg" || fail "the prefix is not a 64-bit one"
  scripts/wine-test-run build/win64/bin/corvane-host.exe --preview '0,Web,1,,80,0,0,,0' >"$work/run-64.log" 2>&1
  grep -qF "$preview_command" "$work/run-64.log" ||
    { fail "scripts/wine-run does not start a 64-bit program through the 64-bit loader"; show "$work/run-64.log"; }
fi
scripts/wine-prefix stop

# A set-up that fails says what failed, in its own words.
CORVANE_WINE64_LOADER=$work/no-such-loader CORVANE_WINEPREFIX=$work/prefix-none \
  scripts/wine-prefix init >"$work/init-fails.log" 2>&1 && fail "a prefix set-up without a loader succeeds"
grep -qF "wine-prefix: '$work/no-such-loader wineboot -i' failed with exit code" "$work/init-fails.log" ||
  { fail "a failed set-up does not name its command"; show "$work/init-fails.log"; }
grep -qF "no-such-loader" <(tail -n +2 "$work/init-fails.log") ||
  { fail "a failed set-up does not show the command's own words"; show "$work/init-fails.log"; }
unset CORVANE_WINEPREFIX

echo "== the quick start on such a machine"
scripts/quickstart >"$work/quickstart.log" 2>&1 ||
  { fail "the quick start fails without a 32-bit loader"; show "$work/quickstart.log"; }
grep -qF "== This machine cannot start 32-bit programs ($expected_words): the preview and run use the 64-bit Corvane.dll and corvane-host.exe instead (the same code, the same report)" \
  "$work/quickstart.log" || { fail "the quick start does not say it shows the 64-bit DLL"; show "$work/quickstart.log"; }
grep -qF 'netsh.exe advfirewall firewall add rule name="Acme Server"' "$work/quickstart.log" ||
  { fail "the quick start's preview and run do not show the rule"; show "$work/quickstart.log"; }
grep -qF 'Status 0: done' "$work/quickstart.log" || { fail "the quick start's run ends with no status 0"; show "$work/quickstart.log"; }
grep -q 'Build win32' "$work/quickstart.log" && fail "the quick start builds the 32-bit DLL it cannot show"

echo
if [ "$failures" -ne 0 ]; then
  echo "wine probe check: $failures failure(s)"
  exit 1
fi
echo "wine probe check: this machine's loader as the probe says; a stand-in that cannot start skipped in words, with the 64-bit fallbacks"
