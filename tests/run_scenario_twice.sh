#!/usr/bin/env bash
# Runs one scenario twice through run_scenario.sh and checks that both runs
# wrote the same log.txt, byte for byte: what the run builds must not change
# from run to run.
#
#   run_scenario_twice.sh GAME NAME [run_scenario.sh options]
set -u

here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness_common.sh"
start_scenario_pair twice "$@"

"$here/run_scenario.sh" "$game" "$name" "${options[@]}" --keep "$work/first" || exit 1
"$here/run_scenario.sh" "$game" "$name" "${options[@]}" --keep "$work/second" || exit 1

if ! cmp -s "$work/first/log.txt" "$work/second/log.txt"; then
    echo "FAIL [$name]: the two runs wrote different logs"
    diff "$work/first/log.txt" "$work/second/log.txt" | head -n 20
    exit 1
fi
echo "scenario $name wrote the same log twice ($(wc -l < "$work/first/log.txt") lines)"
