#!/usr/bin/env bash
# A scenario run gets the ZENTTW_ variables of its row and no others: one
# left set in the caller's shell never reaches the game, while the row's own
# --env values do, even where the caller set the same name. The game here is
# a stand-in that writes the ZENTTW_ variables it was given into its log.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness_common.sh"

make_work_dir scenario-env
trap 'rm -rf "$work"' EXIT
cat > "$work/game" <<'GAME'
#!/bin/sh
env | grep '^ZENTTW_' | grep -v '^ZENTTW_OUT=' | sort > "$ZENTTW_OUT/log.txt"
GAME
chmod +x "$work/game"

failed=0
# The caller's shell holds values a row might also set, and ones it never does.
export ZENTTW_HERO=3 ZENTTW_LIST=7 ZENTTW_EVERYFRAME=1 ZENTTW_NOSPICE=1 ZENTTW_TEST=story
output=$("$here/run_scenario.sh" "$work/game" bot --limit 60 --env ZENTTW_LIST=0 --env ZENTTW_HERO=1 \
    --keep "$work/kept" 2>&1)
[ $? -eq 0 ] || { echo "FAIL: the run failed: $output"; failed=1; }
expected=$'ZENTTW_HERO=1\nZENTTW_LIST=0\nZENTTW_TEST=bot'
given=$(cat "$work/kept/log.txt" 2>/dev/null)
if [ "$given" != "$expected" ]; then
    echo "FAIL: the game was given"
    echo "$given"
    echo "instead of"
    echo "$expected"
    failed=1
fi
[ $failed -eq 0 ] && echo "a scenario run gets its row's ZENTTW_ variables and none of the caller's"
exit $failed
