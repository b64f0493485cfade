#!/usr/bin/env bash
# Runs every test of a build tree once:  test_run.sh PRESET JOBS [CTEST ARGS]
# A failing test fails the run. The program tests of the running game (the
# ctest label "program": the game under Xvfb driven by timed keys and clicks,
# which a fully loaded machine can outpace) that fail are run once more; the
# summary lists each of them, and one that fails twice fails the run.
set -uo pipefail
preset=$1
jobs=$2
shift 2
dir="build/$preset"
failed_log="$dir/Testing/Temporary/LastTestsFailed.log"

rm -f "$failed_log"
ctest --preset "$preset" -j "$jobs" "$@"
status=$?
[ $status -eq 0 ] && exit 0
[ -f "$failed_log" ] || exit $status

# The names of the failed tests, and those of them that are program tests.
failed=$(sed 's/^[0-9]*://' "$failed_log")
program=$(ctest --preset "$preset" -N -L '^program$' | sed -n 's/^ *Test *#[0-9]*: //p')
retry=()
other=()
for t in $failed; do
    if grep -qxF -- "$t" <<<"$program"; then retry+=("$t"); else other+=("$t"); fi
done

echo
echo "Failed at the first try:"
printf '  %s\n' $failed
if [ ${#other[@]} -gt 0 ]; then
    echo "Failed and not retried (not program tests): ${#other[@]}"
    exit 1
fi
[ ${#retry[@]} -gt 0 ] || exit $status
echo "Program tests run once more: ${#retry[@]}"
regex="^($(printf '%s|' "${retry[@]}" | sed 's/|$//; s/\./\\./g'))\$"
ctest --preset "$preset" -j "$jobs" -R "$regex"
status=$?
echo
echo "Failed at the first try:"
printf '  %s\n' "${retry[@]}"
if [ $status -eq 0 ]; then echo "All of them passed at the second try."; else echo "Failed twice: the run fails."; fi
exit $status
