#!/bin/sh
# Checks scripts/wine-test-run against a stand-in for scripts/wine-run that
# ends as told: exit codes pass through, a SIGSEGV gets exactly one more run,
# any other signal and a second SIGSEGV are the result.
set -u
script=${1:?usage: wine_test_run_check.sh path/to/wine-test-run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/wine-test-run"
# The stand-in: $1 lists how each run ends ("exit:N" or "signal:NAME"),
# one per run; every run is counted in $work/runs.
cat > "$work/wine-run" <<'STAND_IN'
#!/bin/sh
echo run >> "$(dirname "$0")/runs"
n=$(wc -l < "$(dirname "$0")/runs")
outcome=$(echo "$1" | cut -d, -f"$n")
echo "output of run $n"
case "$outcome" in
  exit:*) exit "${outcome#exit:}" ;;
  signal:*) kill -s "${outcome#signal:}" $$ ;;
esac
exit 99
STAND_IN
chmod +x "$work/wine-run"

failures=0
check() {  # outcomes, expected status, expected number of runs
  rm -f "$work/runs"
  (ulimit -c 0; "$work/wine-test-run" "$1" > "$work/out" 2> "$work/err")
  status=$?
  runs=$(wc -l < "$work/runs")
  if [ "$status" -ne "$2" ] || [ "$runs" -ne "$3" ]; then
    echo "FAIL: $1: status $status after $runs runs, expected $2 after $3"
    cat "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
}

check exit:0 0 1
check exit:1 1 1
check exit:5 5 1        # an access violation in the program: no second run
check exit:139 139 1    # an exit code that merely looks like a signal
check signal:SEGV,exit:0 0 2
check signal:SEGV,exit:1 1 2
check signal:SEGV,signal:SEGV 139 2
check signal:ABRT,exit:0 134 1
check signal:KILL,exit:0 137 1

# The second run is announced, and both runs' output is kept.
rm -f "$work/runs"
"$work/wine-test-run" signal:SEGV,exit:0 > "$work/out" 2> "$work/err"
if ! grep -q "Wine crashed (signal 11), not the program; running it once more" "$work/err" ||
  [ "$(cat "$work/out")" != "$(printf 'output of run 1\noutput of run 2')" ]; then
  echo "FAIL: the second run is not announced, or an output is missing"
  cat "$work/out" "$work/err"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "wine-test-run: all cases as expected"
exit "$failures"
