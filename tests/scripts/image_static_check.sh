#!/usr/bin/env bash
# Checks every shipped DLL and EXE of both widths by reading it, without
# running it (tests/scripts/pe_facts.pl): its PE machine, its exports and
# their ordinals (as the .def files give them, nothing more), that it imports
# system DLLs alone, the DLLs' size budget, and its version resource (the
# project's version, U.S. English with code page 1252, its file name and
# description, the zlib licence, a CompileDate in words). So a machine that
# cannot start 32-bit programs still checks the 32-bit images; the Wine image
# tests check the same of the loaded images where they can run.
#   tests/scripts/image_static_check.sh           the build's (build/win32, build/win64)
#   tests/scripts/image_static_check.sh FOLDER    a release archive's, unpacked in FOLDER
# CORVANE_IMAGE_COMPILE_DATE, when set, is the CompileDate each must carry
# to the second (a release's, from its SOURCE_DATE_EPOCH).
set -uo pipefail
cd "$(dirname "$0")/../.."

version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
budget=$((384 * 1024))  # tests/support/test_support.h's kImageSizeBudget
engine_description="Corvane Windows Firewall exception plug-in"

# The exports each kind of DLL must have, "NAME ORDINAL" (ordinal "-" where
# the .def gives none), from the .def files the builds link with.
engine_exports=$(sed -n 's/^ *\([A-Za-z0-9_]*\) *=.*@\([0-9][0-9]*\) *$/\1 \2/p' Corvane/Corvane.def)
nsis_exports=$(awk '/^EXPORTS/ { listing = 1; next } listing && NF && $1 !~ /^;/ { print $1 " -" }' \
  Corvane/nsis/nsis_plugin.def)

failures=0
checked=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# check IMAGE MACHINE KIND(engine|nsis|host) WIDTH
check() {
  local image=$1 machine=$2 kind=$3 width=$4 facts
  if [ ! -f "$image" ]; then
    fail "$image is missing"
    return
  fi
  if ! facts=$(perl tests/scripts/pe_facts.pl "$image" 2>&1); then
    fail "$facts"
    return
  fi
  checked=$((checked + 1))
  has() { grep -qxF -- "$1" <<<"$facts" || fail "$image: no \"$1\" in what it holds"; }
  has "machine $machine"
  has "version $version"
  has "translation 0409 04e4"
  has "table 040904e4"
  grep -qE '^string LegalCopyright .*zlib' <<<"$facts" || fail "$image: its LegalCopyright names no zlib licence"
  grep -qE '^string CompileDate (Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day, (January|February|March|April|May|June|July|August|September|October|November|December) [0-9]{2}, [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2} UTC$' <<<"$facts" ||
    fail "$image: no CompileDate in words"
  [ -z "${CORVANE_IMAGE_COMPILE_DATE:-}" ] || has "string CompileDate $CORVANE_IMAGE_COMPILE_DATE"
  local expected_exports
  case $kind in
    engine)
      has "filetype 2"
      has "string OriginalFilename Corvane.dll"
      has "string FileDescription $engine_description"
      expected_exports=$engine_exports
      ;;
    nsis)
      has "filetype 2"
      has "string OriginalFilename Corvane.dll"
      expected_exports=$nsis_exports
      ;;
    host)
      has "filetype 1"
      has "string OriginalFilename corvane-host.exe"
      has "string FileDescription Corvane host tool: tries settings on the $width-bit Corvane.dll outside a setup"
      expected_exports=""
      ;;
  esac
  if [ "$kind" != host ]; then
    local size
    size=$(sed -n 's/^size //p' <<<"$facts")
    [ "$size" -lt "$budget" ] || fail "$image: $size bytes, past the $budget-byte budget"
    local actual expected
    actual=$(sed -n 's/^export //p' <<<"$facts" | LC_ALL=C sort)
    # An ordinal the .def leaves to the linker is not compared.
    if grep -q ' -$' <<<"$expected_exports"; then actual=$(sed 's/ [0-9]*$/ -/' <<<"$actual"); fi
    expected=$(LC_ALL=C sort <<<"$expected_exports")
    [ "$actual" = "$expected" ] ||
      fail "$image: exports $(tr '\n' ' ' <<<"$actual")instead of $(tr '\n' ' ' <<<"$expected")"
    has "exports $(grep -c . <<<"$expected_exports")"
  fi
  local dll
  while read -r dll; do
    case $dll in
      kernel32.dll | user32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | shell32.dll | advapi32.dll | api-ms-win-crt-*) ;;
      *) fail "$image imports $dll, which is no Windows system DLL" ;;
    esac
  done < <(sed -n 's/^import //p' <<<"$facts")
  grep -q '^import ' <<<"$facts" || fail "$image imports nothing"
}

if [ $# -eq 0 ]; then
  check build/win32/bin/Corvane.dll i386 engine 32
  check build/win64/bin/Corvane.dll x86-64 engine 64
  check build/win32/nsis/x86-ansi/Corvane.dll i386 nsis 32
  check build/win32/nsis/x86-unicode/Corvane.dll i386 nsis 32
  check build/win64/nsis/amd64-unicode/Corvane.dll x86-64 nsis 64
  check build/win32/bin/corvane-host.exe i386 host 32
  check build/win64/bin/corvane-host.exe x86-64 host 64
else
  files=$1
  check "$files/setup-engine/x86/Corvane.dll" i386 engine 32
  check "$files/setup-engine/x64/Corvane.dll" x86-64 engine 64
  check "$files/nsis/Plugins/x86-ansi/Corvane.dll" i386 nsis 32
  check "$files/nsis/Plugins/x86-unicode/Corvane.dll" i386 nsis 32
  check "$files/nsis/Plugins/amd64-unicode/Corvane.dll" x86-64 nsis 64
  check "$files/tools/corvane-host.exe" i386 host 32
  check "$files/tools/x64/corvane-host.exe" x86-64 host 64
fi

if [ "$failures" -ne 0 ]; then
  echo "image static check: $failures failure(s)"
  exit 1
fi
echo "image static check: $checked images read, machine, exports, imports, size and version resource as built"
