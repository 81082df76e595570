#!/usr/bin/env bash
# Runs the commands of the README and of the documents it links to
# (CONTRIBUTING.md, docs/*.md) as a reader would: from the repository root,
# exactly as they are written, with their outputs under build/; and builds
# every ```nsis block of them with makensis -WX for each NSIS target (see
# "the NSIS examples" below).
#
# Every line of their ```sh blocks is accounted for below: run (with
# the exit code it must end with, what its output must show, and a file it
# must make), or left out with the reason. An edit that changes a run
# line, or adds a command that nobody accounted for, fails here; so does a
# run line that fails as written. What an output must show must be written
# in the docs as well, so the docs cannot promise what the command does
# not print.
#
# Needs the native, win32 and win64 presets built (scripts/test runs it
# after the win64 build). scripts/release builds in folders of its own.
# corvane-host under Wine runs in a throwaway prefix of this run's own;
# scripts/quickstart uses build/wine-prefix, the one the docs name, and
# stops it when it ends.
set -uo pipefail
cd "$(dirname "$0")/../.."

# The README and the documents it links to: every ```sh block of each.
docs=(README.md CONTRIBUTING.md docs/*.md)
work=build/readme-commands
rm -rf "$work"
mkdir -p "$work"

# --- what the README shows ------------------------------------------------

# The lines of every ```sh block, indentation dropped; blank lines skipped.
mapfile -t shown < <(awk '
  FNR == 1 { fenced = 0; sh = 0 }
  /^ *```/ {
    if (fenced) { fenced = 0; sh = 0 } else { fenced = 1; sh = ($0 ~ /^ *```sh *$/) }
    next
  }
  sh {
    sub(/^ +/, "")
    if ($0 != "") print
  }' "${docs[@]}")

# --- what is done with each line ------------------------------------------

# corvane-host and the installers under Wine run in a throwaway prefix of
# this run's own.
export CORVANE_WINEPREFIX="$PWD/$work/wine-prefix"
drive_c="$CORVANE_WINEPREFIX/drive_c"

run_lines=()     # the line, exactly as written
run_exits=()     # the exit code it must end with
run_shows=()     # texts its output must hold, one per line
run_makes=()     # a file it must make, removed before it runs ("" for none)
run_holds=()     # texts that file must hold, one per line

# run EXIT 'LINE' [--makes FILE [--holding TEXT]...] [TEXT...]
run() {
  local exit_code=$1 line=$2 makes="" holds="" shows=""
  shift 2
  if [ "${1:-}" = --makes ]; then
    makes=$2
    shift 2
    while [ "${1:-}" = --holding ]; do
      holds+="$2"$'\n'
      shift 2
    done
  fi
  for text in "$@"; do shows+="$text"$'\n'; done
  run_lines+=("$line")
  run_exits+=("$exit_code")
  run_shows+=("$shows")
  run_makes+=("$makes")
  run_holds+=("$holds")
}

# skip 'LINE' 'why it is not run here'
skip() { skip_lines+=("$1"); }
skip_lines=()

skip 'scripts/quickstart                        # set up, build, preview and run the worked example under Wine' \
  'scripts/test runs it as its last step'
skip 'scripts/test                              # every test: native, sanitizers, Windows under Wine, fuzzing' \
  'this runs inside it'
skip 'CORVANE_REQUIRE_WIN32=1 scripts/test      # every part of both widths, or a failure naming what did not run' \
  'the whole suite, which this runs inside'
skip 'cmake --workflow --preset native          # configure, build and test natively' \
  'the native suite, which scripts/test runs'
skip 'cmake --workflow --preset native-asan     # the same under the sanitizers' \
  'the sanitizer suite, which scripts/test runs'
skip 'corvane-host [--utf8] [--variables TEXT] [--dll PATH] SETTINGS   # run: call RunTimeExecute (RunTimeExecuteUtf8 with --utf8) as the engine does' \
  'the usage synopsis'
skip 'corvane-host --preview [--utf8] [--variables TEXT] SETTINGS      # explain, run nothing' \
  'the usage synopsis'
skip 'corvane-host --state [--utf8]                                     # is the firewall on: ask it, change nothing' \
  'the usage synopsis'
skip 'corvane-host --help' 'the usage synopsis'
skip 'scripts/fuzz 3600                     # an hour per target' 'a long fuzz campaign'
skip 'scripts/fuzz 600 executing_call       # one target' 'a long fuzz campaign'

run 0 'scripts/quickstart '\''0,"Acme Web",1,,$PORT$,0,2,"10.0.0.5,10.0.0.6",1,1'\'' '\''PORT,8443'\''' \
  'remoteip="10.0.0.5,10.0.0.6"' \
  '1 rule in C:\ProgramData\Corvane\test-firewall.txt'
run 0 'scripts/quickstart '\''0,"Acme Web",1,,$PORT$,0,2,"10.0.0.5,10.0.0.6",1'\'' '\''PORT,8443'\''   # the old firewall context' \
  'netsh.exe firewall add portopening protocol = TCP port = 8443 name = "Acme Web" scope = CUSTOM addresses = "10.0.0.5,10.0.0.6" profile = DOMAIN'
run 0 'build/native/bin/corvane-host --preview --variables '\''INSTALLDIR,"C:\Program Files\Acme\"'\'' '\''0,"Acme Server",0,$INSTALLDIR$\server.exe,,,1,,3,1'\''' \
  'netsh.exe advfirewall firewall delete rule name="Acme Server" dir=in program="C:\Program Files\Acme\server.exe"' \
  'netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Program Files\Acme\server.exe" enable=yes profile=any remoteip=localsubnet'
run 0 'scripts/wine-run build/win32/bin/corvane-host.exe --preview '\''0,"Acme Update",1,,any,0,0,,3,1,dir=out,remoteport=443'\''' \
  'netsh.exe advfirewall firewall delete rule name="Acme Update" dir=out protocol=TCP localport=any' \
  'netsh.exe advfirewall firewall add rule name="Acme Update" dir=out action=allow protocol=TCP localport=any enable=yes profile=any remoteip=any remoteport=443'
run 1 'build/native/bin/corvane-host --preview '\''0,Web,1,,"80, 443",0,0,,3,1'\''' \
  'holds a blank; a port list takes none'
run 0 'build/native/bin/corvane-host --preview '\''0,"Acme Server",0,C:\Acme\server.exe,,,1,,3,2,group=Acme'\''' \
  'add rule name="Acme Server" dir=in action=allow program="C:\Acme\server.exe" enable=yes profile=any remoteip=localsubnet group="Acme"'
run 0 'build/native/bin/corvane-host --preview '\''2,,0,,,,,,,2,group=Acme'\''' \
  'api: count group="Acme"'
run 0 'build/native/bin/corvane-host --preview '\''1,,0,,,,,,,2,group=Acme'\''' \
  'api: delete group="Acme"'
run 0 'build/native/bin/corvane-host --preview '\''3,,0,,,,,,2,2,"group=@FirewallAPI.dll,-28502"'\''' \
  'api: enable group="@FirewallAPI.dll,-28502" profile=private'
run 0 'build/native/bin/corvane-host --preview '\''0,"Acme Server",0,C:\Acme\server.exe,,,1,,3,2,fallback=netsh'\''' \
  'netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Acme\server.exe" enable=yes profile=any remoteip=localsubnet'
run 0 'build/native/bin/corvane-host --preview '\''0,"Acme Server",0,C:\Acme\server.exe,8080,0,0,,"private,public",1'\''' \
  'netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Acme\server.exe" protocol=TCP localport=8080 enable=yes profile=private,public remoteip=any'
run 1 'build/native/bin/corvane-host --preview '\''0,Tool,0,C:\Acme\tool.exe,,,0,,3,dir=out,action=block'\''' \
  'refused: Interface "dir=out" is written as an option; options go after field 9, and options need Interface 1 or 2 there'
run 0 'build/native/bin/corvane-host --preview --utf8 --variables '\''ПАПКА,C:\Программы\李明'\'' '\''0,"Ελληνικά 规则",0,$папка$\app.exe,,,1,,3,1'\''' \
  'netsh.exe advfirewall firewall delete rule name="Ελληνικά 规则" dir=in program="C:\Программы\李明\app.exe"' \
  'netsh.exe advfirewall firewall add rule name="Ελληνικά 规则" dir=in action=allow program="C:\Программы\李明\app.exe" enable=yes profile=any remoteip=localsubnet'
run 4 'build/native/bin/corvane-host --state' \
  "Status 4: the firewall's state could not be read" \
  'Corvane: reason: state-unreadable'
run 4 'scripts/wine-run build/win32/bin/corvane-host.exe --state' \
  "Corvane: state: read the firewall's state: get_FirewallEnabled failed: 0x80004001" \
  'Corvane: reason: state-unreadable'
run 0 'cmake --preset win32 && cmake --build --preset win32'
run 0 'makensis -NOCD -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup.exe nsis/example.nsi' \
  --makes build/acme-server-setup.exe
run 0 'makensis -NOCD -DTARGET=x86-ansi -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup-ansi.exe nsis/example.nsi' \
  --makes build/acme-server-setup-ansi.exe
run 0 'makensis -NOCD -DTARGET=amd64-unicode -DCORVANE_PLUGINS=build/win64/nsis -DOUTFILE=build/acme-server-setup-x64.exe nsis/example.nsi' \
  --makes build/acme-server-setup-x64.exe
run 0 'scripts/wine-prefix init'
# docs/release.md's own lines: the release check (release_check.sh, a step
# of scripts/test) makes, signs, unpacks and checks releases as they say.
skip 'scripts/release' 'the README'\''s scripts/release line runs it'
skip 'CORVANE_SIGN_CERT=signing/cert.pem CORVANE_SIGN_KEY=signing/key.pem scripts/release' \
  'needs a certificate: release_check.sh signs with a throwaway one'
skip 'sha256sum -c SHA256SUMS' \
  'beside the archive and in the unpacked archive: release_check.sh checks both as written'
skip 'mkdir corvane && cd corvane && unzip -q ../corvane-2.0.0.18.zip' 'release_check.sh unpacks the archive'
skip 'osslsigncode verify -in setup-engine/x86/Corvane.dll' 'release_check.sh verifies every signed file'
skip 'makensis -NOCD '\''-X!addincludedir nsis/Include'\'' -DCORVANE_PLUGINS=nsis/Plugins -DOUTFILE=acme-server-setup.exe nsis/Examples/Corvane/example.nsi' \
  'in the unpacked archive: release_check.sh builds the example there for each target'
run 0 'scripts/release                           # build/release/corvane-2.0.0.18.zip and SHA256SUMS' \
  --makes build/release/SHA256SUMS --holding 'corvane-2.0.0.18.zip' \
  'build/release/corvane-2.0.0.18.zip'
# Each run makes the log anew, so what it holds is that run's report: the
# uninstaller's, read as soon as the command returns, shows that it waited.
run 0 'CORVANE_LOG='\''C:\corvane.log'\'' scripts/wine-run build/acme-server-setup.exe /S '\''/D=C:\Acme'\''' \
  --makes "$drive_c/corvane.log" \
  --holding 'Corvane: run: netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Acme\acme-server.exe" enable=yes profile=any remoteip=localsubnet' \
  --holding 'Corvane: run: netsh.exe advfirewall firewall add rule name="Acme Server discovery" dir=in action=allow protocol=UDP localport=5353 enable=yes profile=any remoteip=localsubnet' \
  --holding 'Corvane: status 0: done'
run 0 'CORVANE_LOG='\''C:\corvane.log'\'' scripts/wine-run '\''C:\Acme\uninstall.exe'\'' /S '\''_?=C:\Acme'\''' \
  --makes "$drive_c/corvane.log" \
  --holding 'Corvane: run: netsh.exe advfirewall firewall delete rule name="Acme Server" dir=in program="C:\Acme\acme-server.exe"' \
  --holding 'Corvane: run: netsh.exe advfirewall firewall delete rule name="Acme Server discovery" dir=in protocol=UDP localport=5353' \
  --holding 'Corvane: status 0: done'

# docs/testing-installers.md: the test firewall installed in this run's
# prefix, the example installer through /VIA api checked against it as a CI
# job would (its rules after install, the upgrade replacing them, none after
# uninstall), through /VIA netsh against the report's record, and a failure
# chosen by the failure plan.
skip 'scripts/setup                             # the packages the builds need' \
  'scripts/test has run it before the builds'
run 0 'cmake --preset win64 && cmake --build --preset win64'
run 0 'scripts/corvane-testfw install            # in build/wine-prefix, its store empty' \
  'C:\ProgramData\Corvane\test-firewall.txt'
run 0 'makensis -NOCD -DVIA=api -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup-api.exe nsis/example.nsi' \
  --makes build/acme-server-setup-api.exe
run 0 'scripts/wine-run build/acme-server-setup-api.exe /S '\''/D=C:\Acme'\'''
run 0 'scripts/corvane-testfw list' \
  'Acme Server discovery  in         allow   -                        UDP       local:5353  remote:LocalSubnet  all       Acme Server  yes' \
  '2 rules in C:\ProgramData\Corvane\test-firewall.txt'
run 0 'test "$(scripts/corvane-testfw list --tsv | cut -f1,14 | LC_ALL=C sort | tr '\''\t\n'\'' '\''|;'\'')" = '\''Acme Server|Acme Server;Acme Server discovery|Acme Server;'\'''
run 0 'scripts/wine-run build/acme-server-setup-api.exe /S '\''/D=C:\Acme'\''   # again: the upgrade'
run 0 'test "$(scripts/corvane-testfw list --tsv | wc -l)" -eq 2'
run 0 'scripts/wine-run '\''C:\Acme\uninstall.exe'\'' /S '\''_?=C:\Acme'\'''
run 0 'test -z "$(scripts/corvane-testfw list --tsv)"'
run 0 'CORVANE_LOG='\''C:\acme-netsh.log'\'' scripts/wine-run build/acme-server-setup.exe /S '\''/D=C:\Acme'\''' \
  --makes "$drive_c/acme-netsh.log" --holding 'status 0: done'
run 0 'test "$(grep -c '\''^Corvane: run: netsh.exe advfirewall firewall add rule'\'' "${CORVANE_WINEPREFIX:-build/wine-prefix}/drive_c/acme-netsh.log")" -eq 2'
run 0 'CORVANE_FAKE_NETFW_FAIL='\''Add:2:0x80070005'\'' scripts/wine-run build/acme-server-setup-api.exe /S '\''/D=C:\Acme'\''   # the second rule is denied'
run 0 'test "$(scripts/corvane-testfw list --tsv | cut -f1)" = '\''Acme Server'\'''

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

contains() {  # NEEDLE, then the lines to look in
  local needle=$1
  shift
  local item
  for item in "$@"; do [ "$item" = "$needle" ] && return 0; done
  return 1
}

# --- every line accounted for, every listed line still in the README -------

for line in "${shown[@]}"; do
  if ! contains "$line" "${run_lines[@]}" && ! contains "$line" "${skip_lines[@]}"; then
    fail "the docs show a command that is neither run nor left out here: $line"
  fi
done
for line in "${run_lines[@]}" "${skip_lines[@]}"; do
  contains "$line" "${shown[@]}" || fail "the docs no longer show, as written: $line"
done

# --- the NSIS examples, built ------------------------------------------------

# Every ```nsis block, for each target, against the built plug-ins and
# nsis/'s include, with makensis -WX (a warning fails it): a block with its
# own Name and OutFile as it is, any other inside a minimal script (its
# target, a name and an output file), its lines in a section when it has
# none, and an uninstaller written when it has uninstall code, as a real
# installer would. So an example that needs an !include it lacks fails here.
nsis_work=$work/nsis-blocks
mkdir -p "$nsis_work"
awk -v out="$nsis_work" '
  FNR == 1 { fenced = 0; nsis = 0; name = FILENAME; gsub(/[\/.]/, "-", name) }
  /^ *```/ {
    if (fenced) { fenced = 0; if (nsis) close(file); nsis = 0 }
    else {
      fenced = 1; nsis = ($0 ~ /^ *```nsis *$/)
      if (nsis) { file = out "/" name "-" FNR ".nsh"; printf "" > file }
    }
    next
  }
  nsis { print > file }' "${docs[@]}"
nsis_blocks=0
for block in "$nsis_work"/*.nsh; do
  [ -e "$block" ] || break
  nsis_blocks=$((nsis_blocks + 1))
  # README-md-77.nsh: README.md, the block that opens at line 77.
  shown_as=$(basename "$block" .nsh | sed 's/-md-\([0-9]*\)$/.md, the block at line \1/; s/^docs-/docs\//')
  for target in x86-ansi x86-unicode amd64-unicode; do
    case $target in
      amd64-unicode) plugins=build/win64/nsis/$target ;;
      *) plugins=build/win32/nsis/$target ;;
    esac
    script=${block%.nsh}-$target.nsi
    installer=${block%.nsh}-$target.exe
    if grep -qE '^[[:space:]]*Name[[:space:]]' "$block" && grep -qE '^[[:space:]]*OutFile[[:space:]]' "$block"; then
      cp "$block" "$script"
    else
      {
        echo "Target $target"
        echo "Name \"Corvane docs example\""
        echo "OutFile \"$installer\""
        echo "RequestExecutionLevel user"
        grep -qiE '^[[:space:]]*(Section|Function)[[:space:]]' "$block" || echo "Section"
        cat "$block"
        grep -qiE '^[[:space:]]*(Section|Function)[[:space:]]' "$block" || echo "SectionEnd"
        if grep -qiE '^[[:space:]]*(Section[[:space:]]+"?(Uninstall|un\.)|Function[[:space:]]+un\.)' "$block"; then
          printf '%s\n' 'Section "-the uninstaller"' '  WriteUninstaller "$INSTDIR\uninstall.exe"' 'SectionEnd'
        fi
      } >"$script"
    fi
    rm -f "$installer"
    if ! makensis -V2 -WX -NOCD "-X!addplugindir /$target $plugins" '-X!addincludedir nsis' \
        "-DOUTFILE=$installer" "$script" >"${script%.nsi}.log" 2>&1; then
      fail "makensis -WX ($target) does not build the NSIS example of $shown_as"
      sed 's/^/   | /' "${script%.nsi}.log"
    elif [ ! -s "$installer" ]; then
      fail "makensis ($target) made no installer of the NSIS example of $shown_as"
    fi
  done
done
[ "$nsis_blocks" -gt 0 ] || fail "the docs hold no \`\`\`nsis block to build"

# --- the run lines, as written ----------------------------------------------

trap 'scripts/wine-prefix stop' EXIT
scripts/wine-prefix init

# What the README runs shows what it means, so it must not warn: a preview's
# "Warnings:" list with entries, or a report's "Corvane: warning:" line, in
# its output or in the log it makes fails it. (The README's Warnings table
# shows warned settings on purpose; it is no command, so it is not run.)
warnings_in() {  # FILE: prints the warnings it holds, if any
  tr -d '\r' < "$1" | awk '
    /^Corvane: warning: / { print; next }
    listing && /^  ./ { print; next }
    { listing = ($0 == "Warnings:") }'
}

# FILE, what to call it, then texts one a line: each must be in FILE, and
# in the README too, so the README says what the run is checked for.
expect_texts() {
  local file=$1 name=$2 text
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    grep -qF -- "$text" "${docs[@]}" || fail "the docs do not say what is checked: $text"
    if ! grep -qF -- "$text" "$file"; then
      fail "$name lacks \"$text\": $line"
      sed 's/^/   | /' "$file"
    fi
  done <<< "$3"
}

# On a machine that cannot start 32-bit programs (scripts/wine-probe), a line
# that starts a 32-bit program under Wine runs in its 64-bit form: the same
# command with the 64-bit corvane-host.exe, or the installer's amd64-unicode
# build (build/NAME-x64.exe, whose uninstaller is 64-bit too), which a line
# that builds the x86-unicode installer then builds beside it. Its 32-bit
# form is named as skipped.
if win32_words=$(scripts/wine-probe win32); then win32=true; else win32=false; fi
sixty_four_bit_form() {  # LINE: prints it as it runs on a 64-bit-only machine
  local form=$1 name
  form=${form//wine-run build\/win32\/bin\/corvane-host.exe/wine-run build\/win64\/bin\/corvane-host.exe}
  if [[ $form =~ wine-run\ build/(acme-server-setup[a-z-]*)\.exe ]]; then
    name=${BASH_REMATCH[1]}
    form=${form//wine-run build\/$name.exe/wine-run build\/$name-x64.exe}
  fi
  if [[ $form == makensis* && $form != *-DTARGET=* &&
        $form =~ -DCORVANE_PLUGINS=build/win32/nsis\ -DOUTFILE=build/([a-z-]*)\.exe ]]; then
    name=${BASH_REMATCH[1]}
    local x64=${form/-DCORVANE_PLUGINS=build\/win32\/nsis/-DTARGET=amd64-unicode -DCORVANE_PLUGINS=build\/win64\/nsis}
    form="$form && ${x64/-DOUTFILE=build\/$name.exe/-DOUTFILE=build\/$name-x64.exe}"
  fi
  printf '%s\n' "$form"
}

sigsegv_status=139
for i in "${!run_lines[@]}"; do
  line=${run_lines[$i]}
  log="$work/command-$i.log"
  makes=${run_makes[$i]}
  echo "== $line"
  run_as=$line
  if ! $win32; then
    run_as=$(sixty_four_bit_form "$line")
    if [ "$run_as" != "$line" ] && [[ $line == *wine-run* ]]; then
      scripts/wine-probe skip "README command, its 32-bit form: $line" "$win32_words" ||
        fail "the 32-bit form did not run: $line"
      echo "   in its 64-bit form: $run_as"
    elif [ "$run_as" != "$line" ]; then
      echo "   with its 64-bit form: $run_as"
    fi
  fi
  [ -n "$makes" ] && rm -f "$makes"
  bash -c "$run_as" > "$log" 2>&1
  status=$?
  # Wine 8.0 can take a SIGSEGV of its own as a process exits (see
  # scripts/wine-test-run); the program's own faults end with an exit code.
  if [ "$status" = "$sigsegv_status" ] && [[ "$line" == *wine-run* ]]; then
    echo "   Wine crashed (signal 11), not the program; running it once more"
    bash -c "$run_as" > "$log" 2>&1
    status=$?
  fi
  if [ "$status" != "${run_exits[$i]}" ]; then
    fail "exit $status, not ${run_exits[$i]}: $line"
    sed 's/^/   | /' "$log"
    continue
  fi
  for file in "$log" ${makes:+"$makes"}; do
    [ -f "$file" ] || continue
    warned=$(warnings_in "$file")
    if [ -n "$warned" ]; then
      fail "$file holds warnings: $line"
      sed 's/^/   | /' <<< "$warned"
    fi
  done
  if [ -n "$makes" ] && [ ! -s "$makes" ]; then
    fail "$makes was not made: $line"
  elif [ -n "$makes" ]; then
    expect_texts "$makes" "$makes" "${run_holds[$i]}"
  fi
  expect_texts "$log" "the output" "${run_shows[$i]}"
done

echo
if [ "$failures" -ne 0 ]; then
  echo "README commands: $failures failure(s)"
  exit 1
fi
echo "README commands: ${#run_lines[@]} run as written, ${#skip_lines[@]} left out, none unaccounted; $nsis_blocks NSIS examples built for each target"
