#!/usr/bin/env bash
# Runs one scenario twice through run_scenario.sh: the usual way, where a
# frame is drawn only when a screenshot asks for it, and with
# ZENTTW_EVERYFRAME=1, where every frame is drawn. Both runs must write the same log.txt byte for byte
# and the same screenshots. The PNG writer is deterministic, so identical
# files mean identical pixels; the comparison is exact, with no tolerance.
#
#   run_scenario_every_frame.sh GAME NAME [run_scenario.sh options]
set -u

here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness_common.sh"
start_scenario_pair every "$@"

"$here/run_scenario.sh" "$game" "$name" "${options[@]}" --keep "$work/recorded" || exit 1
"$here/run_scenario.sh" "$game" "$name" "${options[@]}" --env ZENTTW_EVERYFRAME=1 --keep "$work/every" || exit 1

failed=0
if ! cmp -s "$work/recorded/log.txt" "$work/every/log.txt"; then
    echo "FAIL [$name]: the logs differ between frames drawn on demand and every frame"
    diff "$work/recorded/log.txt" "$work/every/log.txt" | head -n 20
    failed=1
fi
shots=$(cd "$work/recorded" && ls -- *.png 2>/dev/null | sort)
every_shots=$(cd "$work/every" && ls -- *.png 2>/dev/null | sort)
if [ "$shots" != "$every_shots" ]; then
    echo "FAIL [$name]: the two runs saved different screenshots"
    diff <(echo "$shots") <(echo "$every_shots")
    failed=1
fi
count=0
for shot in $shots; do
    count=$((count + 1))
    if ! cmp -s "$work/recorded/$shot" "$work/every/$shot"; then
        echo "FAIL [$name]: $shot differs between frames drawn on demand and every frame"
        failed=1
    fi
done
[ $failed -eq 0 ] || exit 1
echo "scenario $name: same log ($(wc -l < "$work/recorded/log.txt") lines) and the same $count screenshots either way"
