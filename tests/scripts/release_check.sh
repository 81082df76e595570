#!/usr/bin/env bash
# Checks scripts/release on the checked-out commit: two copies of the
# repository at two paths, each making the release at its own time in its own
# time zone and locale, unsigned and then signed with a throwaway self-signed
# certificate, must give the same bytes; the archive holds the documented
# entries with fixed times and modes, the SHA256SUMS beside it lists it alone
# and the one inside every other entry (each checked by a plain
# `sha256sum -c SHA256SUMS`), it carries the licence and a change log whose
# first section is this version, every relative link of its .md files leads
# inside it, every signed DLL and EXE verifies against that certificate (and
# not against another), and the archive's DLLs and EXEs pass the build's own
# image checks (exports, imports, size, version resource, the exact
# CompileDate) under Wine.
#
# Needs the win32 and win64 presets built (scripts/test runs it after them):
# their corvane_dll_image_tests check the archive's DLLs. Its work is under
# build/release-check, with a throwaway Wine prefix there.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

work=$root/build/release-check
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

commit=$(git rev-parse --verify HEAD)
epoch=$(git log -1 --format=%ct "$commit")
# The CompileDate the DLLs must carry, worked out here on its own.
compile_date=$(LC_ALL=C date -u -d "@$epoch" '+%A, %B %d, %Y, %H:%M:%S UTC')
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
archive=corvane-$version.zip
# A zip entry's time counts in two seconds; zip rounds an odd second up.
entry_time=$(date -u -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)

# The archive's entries, in order. The NSIS plug-ins are packed when the
# build makes them, so they are expected exactly when it did.
expected_entries() {  # CLONE
  echo setup-engine/x86/Corvane.dll
  echo setup-engine/x64/Corvane.dll
  echo include/corvane_plugin.h
  echo nsis/Plugins/x86-ansi/Corvane.dll
  echo nsis/Plugins/x86-unicode/Corvane.dll
  echo nsis/Plugins/amd64-unicode/Corvane.dll
  echo nsis/Include/Corvane.nsh
  echo nsis/Examples/Corvane/example.nsi
  echo tools/corvane-host.exe
  echo tools/x64/corvane-host.exe
  echo tools/corvane-testfw.exe
  echo tools/fake_netfw_policy.dll
  echo tools/x64/corvane-testfw.exe
  echo tools/x64/fake_netfw_policy.dll
  echo README.md
  echo CHANGELOG.md
  echo CONTRIBUTING.md
  (cd "$1" && git ls-files docs | LC_ALL=C sort)
  echo LICENSE
  echo BUILDINFO.txt
  echo SHA256SUMS
}
pe_entries() { grep -E '\.(dll|exe)$'; }

# Two copies of the commit, at paths of different lengths.
clones=("$work/one/corvane" "$work/two/a-longer-folder-name/corvane-copy")
for clone in "${clones[@]}"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-checkout "$root" "$clone" && git -C "$clone" checkout -q --detach "$commit" ||
    { echo "cannot copy the repository to $clone"; exit 1; }
done

# The first copy has an uncommitted edit, which the release must leave out
# (and say so): the two copies' archives are the same bytes all the same.
echo "an uncommitted line" >>"${clones[0]}/README.md"

# release LABEL CLONE [VAR=VALUE...]: scripts/release in CLONE, its output and
# results kept under $work/LABEL. The second copy runs in another time zone
# and locale with a narrower umask.
release() {
  local label=$1 clone=$2
  shift 2
  local zone=UTC lang=C.UTF-8 mask=022
  if [ "$clone" = "${clones[1]}" ]; then zone=Asia/Tokyo lang=ja_JP.UTF-8 mask=077; fi
  echo "== scripts/release ($label, in ${clone#"$root"/})"
  (cd "$clone" && umask $mask &&
   env -u SOURCE_DATE_EPOCH -u CORVANE_SIGN_CERT -u CORVANE_SIGN_KEY \
     -u CORVANE_SIGN_TIMESTAMP_URL TZ=$zone LANG=$lang "$@" scripts/release) \
    >"$work/$label.log" 2>&1
  local status=$?
  mkdir -p "$work/$label"
  if [ $status -ne 0 ]; then
    fail "scripts/release ($label) exited $status"
    sed 's/^/   | /' "$work/$label.log"
    return 1
  fi
  cp "$clone/build/release/$archive" "$clone/build/release/SHA256SUMS" "$work/$label/" ||
    fail "scripts/release ($label) did not write build/release/$archive and SHA256SUMS"
  mkdir -p "$work/$label/files"
  unzip -q "$work/$label/$archive" -d "$work/$label/files" || fail "$label: the archive does not unpack"
  expected_entries "$clone" >"$work/$label/expected-entries"
}

# A throwaway signing certificate and key, and another one to verify against.
make_certificate() {  # NAME
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Corvane release check $1" \
    -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
    -keyout "$work/$1-key.pem" -out "$work/$1-cert.pem" >/dev/null 2>&1 ||
    { echo "openssl cannot make a certificate"; exit 1; }
}
make_certificate signer
make_certificate stranger

release unsigned-1 "${clones[0]}"
release unsigned-2 "${clones[1]}"
signing=(CORVANE_SIGN_CERT="$work/signer-cert.pem" CORVANE_SIGN_KEY="$work/signer-key.pem")
release signed-1 "${clones[0]}" "${signing[@]}"
release signed-2 "${clones[1]}" "${signing[@]}"

echo "== the same bytes from both copies"
for kind in unsigned signed; do
  for file in "$archive" SHA256SUMS; do
    cmp -s "$work/$kind-1/$file" "$work/$kind-2/$file" ||
      fail "$kind: $file differs between the two copies"
  done
done

echo "== the archive's entries, times, modes and checksums"
for label in unsigned-1 signed-1; do
  files=$work/$label/files
  unzip -Z1 "$work/$label/$archive" >"$work/$label/entries"
  diff -u "$work/$label/expected-entries" "$work/$label/entries" >"$work/$label/entries.diff" ||
    { fail "$label: the archive's entries are not the documented ones"; sed 's/^/   | /' "$work/$label/entries.diff"; }
  # zipinfo -T: mode, ..., yyyymmdd.hhmmss, name. One mode and one time for
  # all: the commit's, to the two seconds that a zip entry's time counts in.
  zipinfo -T "$work/$label/$archive" | awk '$1 ~ /^[-dl]/ && NF == 8 { print $1, $7 }' | sort -u >"$work/$label/stamps"
  [ "$(wc -l <"$work/$label/stamps")" = 1 ] ||
    { fail "$label: the entries differ in time or mode"; sed 's/^/   | /' "$work/$label/stamps"; }
  grep -qxF -- "-rw-r--r-- $entry_time" "$work/$label/stamps" ||
    { fail "$label: the entries are not -rw-r--r-- at $entry_time"; sed 's/^/   | /' "$work/$label/stamps"; }

  # Beside the archive: its line alone. Inside: every other entry, in order.
  # Both checked as a user checks them, with no options.
  sed 's/^[0-9a-f]\{64\}  //' "$work/$label/SHA256SUMS" | diff -u <(echo "$archive") - >/dev/null ||
    fail "$label: the SHA256SUMS beside the archive does not list the archive alone"
  (cd "$work/$label" && sha256sum -c SHA256SUMS) >"$work/$label/sums.log" 2>&1 ||
    { fail "$label: sha256sum -c SHA256SUMS fails beside the archive"; sed 's/^/   | /' "$work/$label/sums.log"; }
  grep -vxF SHA256SUMS "$work/$label/expected-entries" >"$work/$label/expected-sums"
  if [ -f "$files/SHA256SUMS" ]; then
    sed 's/^[0-9a-f]\{64\}  //' "$files/SHA256SUMS" | diff -u "$work/$label/expected-sums" - >/dev/null ||
      fail "$label: the archive's SHA256SUMS does not list each of its other entries, in order"
    (cd "$files" && sha256sum -c SHA256SUMS) >"$work/$label/inner-sums.log" 2>&1 ||
      { fail "$label: sha256sum -c SHA256SUMS fails in the unpacked archive"; sed 's/^/   | /' "$work/$label/inner-sums.log"; }
  else
    fail "$label: the archive holds no SHA256SUMS"
  fi

  # The licence, named in the README; the change log, this version first.
  grep -qxF 'Copyright (c) 2027 the Corvane developers' "$files/LICENSE" &&
    grep -qF 'This notice may not be removed or altered from any source distribution.' "$files/LICENSE" ||
    fail "$label: LICENSE is not the zlib licence of the Corvane developers"
  grep -qF '](LICENSE)' "$files/README.md" || fail "$label: the README does not name LICENSE"
  sed -n 's/^## \([0-9][0-9.]*\)$/\1/p' "$files/CHANGELOG.md" >"$work/$label/changelog-versions"
  [ "$(head -n 1 "$work/$label/changelog-versions")" = "$version" ] ||
    fail "$label: CHANGELOG.md's first section is not ## $version"
  sort -u -r -V "$work/$label/changelog-versions" | cmp -s - "$work/$label/changelog-versions" ||
    fail "$label: CHANGELOG.md's sections are not one per version, newest first"

  # Every relative link of every packed document, to a file in the archive
  # and, with a #part, to a heading of it (GitHub's anchors).
  (cd "$files" && find . -name '*.md' | sed 's|^\./||' | sort | while IFS= read -r doc; do
    perl -0777 -ne 'print "$1\n" while /\]\(([^)\s]+)\)/g' "$doc" | while IFS= read -r link; do
      case $link in *://* | mailto:*) continue ;; esac
      target=${link%%#*}
      part=${link#"$target"}
      part=${part#\#}
      if [ -z "$target" ]; then
        path=$doc
      else
        path=$(realpath -m --relative-to=. "$(dirname "$doc")/$target")
      fi
      case $path in ../* | /*) echo "$doc: $link leads outside the archive"; continue ;; esac
      [ -f "$path" ] || { echo "$doc: $link: no $path in the archive"; continue; }
      if [ -n "$part" ]; then
        perl -ne 'if (/^#+ +(.*?) *$/) { $a = lc $1; $a =~ s/[^\w\- ]//g; $a =~ tr/ /-/; print "$a\n" }' \
          "$path" | grep -qxF -- "$part" || echo "$doc: $link: $path has no heading #$part"
      fi
    done
  done) >"$work/$label/links.log"
  [ -s "$work/$label/links.log" ] &&
    { fail "$label: links in the packed documents lead nowhere in the archive"; sed 's/^/   | /' "$work/$label/links.log"; }

  grep -qxF "Commit:        $commit" "$files/BUILDINFO.txt" ||
    fail "$label: BUILDINFO.txt does not name commit $commit"
  grep -qF "CompileDate \"$compile_date\"" "$files/BUILDINFO.txt" ||
    fail "$label: BUILDINFO.txt does not give the date $compile_date"
  grep -q '^Compiler:      i686-w64-mingw32-g++' "$files/BUILDINFO.txt" &&
    grep -q '^Compiler:      x86_64-w64-mingw32-g++' "$files/BUILDINFO.txt" ||
    fail "$label: BUILDINFO.txt does not name both compilers"
  for pair in README.md:README.md nsis/Include/Corvane.nsh:nsis/Corvane.nsh \
    include/corvane_plugin.h:Corvane/corvane_plugin.h LICENSE:LICENSE CHANGELOG.md:CHANGELOG.md \
    CONTRIBUTING.md:CONTRIBUTING.md; do
    git show "$commit:${pair#*:}" | cmp -s "$files/${pair%%:*}" - ||
      fail "$label: the archive's ${pair%%:*} is not the commit's ${pair#*:}"
  done
done

grep -q '^== Note: the work tree has uncommitted changes; the release is built from commit' \
  "$work/unsigned-1.log" || fail "a release from a work tree with uncommitted changes does not say so"
grep -q 'uncommitted' "$work/unsigned-2.log" && fail "a release from a clean work tree says it is not clean"

echo "== unsigned and signed"
grep -qx 'Not signed: set CORVANE_SIGN_CERT and CORVANE_SIGN_KEY to sign its DLLs and EXEs' \
  "$work/unsigned-1.log" || fail "an unsigned release does not say it is not signed"
grep -q 'Not signed' "$work/signed-1.log" && fail "a signed release says it is not signed"
grep -q '^Signing:       not signed$' "$work/unsigned-1/files/BUILDINFO.txt" ||
  fail "an unsigned release's BUILDINFO.txt does not say it is not signed"
fingerprint=$(openssl x509 -noout -fingerprint -sha256 -in "$work/signer-cert.pem" | sed 's/^.*=//')
grep -qF "certificate SHA-256 $fingerprint" "$work/signed-1/files/BUILDINFO.txt" ||
  fail "a signed release's BUILDINFO.txt does not give its certificate"
pe_count=0
while IFS= read -r entry; do
  pe_count=$((pe_count + 1))
  osslsigncode verify -in "$work/unsigned-1/files/$entry" >/dev/null 2>&1 &&
    fail "unsigned: $entry has a signature"
  osslsigncode verify -CAfile "$work/signer-cert.pem" -in "$work/signed-1/files/$entry" \
    >"$work/verify.log" 2>&1 ||
    { fail "signed: $entry does not verify against the signing certificate"; sed 's/^/   | /' "$work/verify.log"; }
  osslsigncode verify -CAfile "$work/stranger-cert.pem" -in "$work/signed-1/files/$entry" \
    >/dev/null 2>&1 && fail "signed: $entry verifies against a certificate that did not sign it"
done < <(pe_entries <"$work/signed-1/expected-entries")
[ "$pe_count" -ge 4 ] || fail "the archive holds $pe_count DLLs and EXEs, not at least 4"

echo "== the NSIS example, built from the archive's layout"
files=$work/signed-1/files
for target in x86-unicode x86-ansi amd64-unicode; do
  # An author's line: the archive's nsis\Plugins named with !addplugindir.
  options=(-DCORVANE_PLUGINS=nsis/Plugins)
  [ $target = x86-unicode ] || options+=("-DTARGET=$target")
  (cd "$files" && makensis -V2 -WX -NOCD '-X!addincludedir nsis/Include' "${options[@]}" \
    "-DOUTFILE=$work/example-$target.exe" nsis/Examples/Corvane/example.nsi) >"$work/makensis.log" 2>&1 &&
    [ -s "$work/example-$target.exe" ] ||
    { fail "$target: nsis/Examples/Corvane/example.nsi does not build"; sed 's/^/   | /' "$work/makensis.log"; }
done

echo "== half the signing settings"
(cd "${clones[0]}" && env -u CORVANE_SIGN_KEY CORVANE_SIGN_CERT="$work/signer-cert.pem" \
  scripts/release) >"$work/half.log" 2>&1 && fail "scripts/release signed with a certificate and no key"
grep -q 'CORVANE_SIGN_CERT and CORVANE_SIGN_KEY go together' "$work/half.log" ||
  { fail "a certificate without a key is not said"; sed 's/^/   | /' "$work/half.log"; }

echo "== the archive's binaries under Wine"
export CORVANE_WINEPREFIX=$work/wine-prefix
# A machine that cannot start 32-bit programs (scripts/wine-probe) checks
# the 64-bit binaries under Wine and the 32-bit ones statically alone.
if win32_words=$(scripts/wine-probe win32); then win32=true; else win32=false; fi
trap 'scripts/wine-prefix stop' EXIT
WINEARCH=win64 scripts/wine-prefix init
wine64=$(scripts/wine-probe loader)
windows_path() { printf 'Z:%s\n' "${1//\//\\}"; }
for label in unsigned-1 signed-1; do
  files=$work/$label/files
  # What can be read of every image without running it, on every machine.
  CORVANE_IMAGE_COMPILE_DATE=$compile_date tests/scripts/image_static_check.sh "$files" >"$work/static.log" 2>&1 ||
    { fail "$label: the archive's images fail the static checks"; sed 's/^/   | /' "$work/static.log"; }
  for width in x86 x64; do
    if [ $width = x86 ]; then
      build=build/win32 loader=wine format=pei-i386 tool=$files/tools/corvane-host.exe
    else
      build=build/win64 loader=$wine64 format=pei-x86-64 tool=$files/tools/x64/corvane-host.exe
    fi
    dll=$files/setup-engine/$width/Corvane.dll
    for binary in "$dll" "$tool"; do
      x86_64-w64-mingw32-objdump -f "$binary" | grep -q "file format $format" ||
        fail "$label: ${binary#"$files"/} is not $format"
    done
    if [ $width = x86 ] && ! $win32; then
      scripts/wine-probe skip "release check: the archive's 32-bit binaries under Wine ($label)" "$win32_words" ||
        fail "$label: the 32-bit binaries were not run under Wine"
      continue
    fi
    CORVANE_WINE=$loader CORVANE_IMAGE_DLL=$(windows_path "$dll") \
      CORVANE_IMAGE_HOST=$(windows_path "$tool") CORVANE_IMAGE_COMPILE_DATE=$compile_date \
      scripts/wine-test-run "$build/bin/corvane_dll_image_tests.exe" >"$work/image.log" 2>&1 ||
      { fail "$label: setup-engine/$width/Corvane.dll or ${tool#"$files"/} fails the image checks"; sed 's/^/   | /' "$work/image.log"; }
    grep -q 'HostImage.CarriesTheVersionResourceOfItsWidth' "$work/image.log" ||
      fail "$label: ${tool#"$files"/}'s version resource was not checked"
    # The NSIS plug-ins of the same width, as the build's own are checked.
    CORVANE_WINE=$loader CORVANE_IMAGE_NSIS_PLUGINS=$(windows_path "$files/nsis/Plugins") \
      scripts/wine-test-run "$build/bin/corvane_nsis_tests.exe" --gtest_filter='*NsisPluginImage*' \
      >"$work/nsis-image.log" 2>&1 ||
      { fail "$label: nsis/Plugins ($width) fails the image checks"; sed 's/^/   | /' "$work/nsis-image.log"; }
    grep -q 'PASSED.*[1-9] test' "$work/nsis-image.log" ||
      { fail "$label: no NSIS plug-in image was checked ($width)"; sed 's/^/   | /' "$work/nsis-image.log"; }
    # The test firewall tool and its server, beside it in the same folder.
    for binary in "${tool%/*}/corvane-testfw.exe" "${tool%/*}/fake_netfw_policy.dll"; do
      x86_64-w64-mingw32-objdump -f "$binary" | grep -q "file format $format" ||
        fail "$label: ${binary#"$files"/} is not $format"
    done
    CORVANE_WINE=$loader CORVANE_IMAGE_TESTFW_DIR=$(windows_path "${tool%/*}") \
      scripts/wine-test-run "$build/bin/corvane_testfw_tests.exe" --gtest_filter='TestFirewallImage.*' \
      >"$work/testfw-image.log" 2>&1 ||
      { fail "$label: ${tool%/*}'s corvane-testfw fails the image checks"; sed 's/^/   | /' "$work/testfw-image.log"; }
    grep -q 'PASSED.*1 test' "$work/testfw-image.log" ||
      fail "$label: the test firewall's version resources were not checked ($width)"
    CORVANE_WINE=$loader scripts/wine-test-run "$tool" --preview '0,Web,1,,80,0,0,,0' \
      >"$work/preview.log" 2>&1 ||
      { fail "$label: ${tool#"$files"/} --preview fails"; sed 's/^/   | /' "$work/preview.log"; }
    grep -qF 'netsh.exe firewall add portopening protocol = TCP port = 80 name = "Web" scope = ALL profile = CURRENT' \
      "$work/preview.log" || fail "$label: ${tool#"$files"/} --preview does not show the command"
  done
done

echo
if [ "$failures" -ne 0 ]; then
  echo "release check: $failures failure(s)"
  exit 1
fi
echo "release check: the same bytes from two copies, unsigned and signed; entries, checksums, licence, change log, links, signatures and images checked"
