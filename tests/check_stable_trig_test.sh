#!/usr/bin/env bash
# The check that keeps play code on the game's own trigonometry, run on small
# trees: a C library call in play code or in the vector maths play shares
# with drawing (render/math.cpp) fails it, naming the file; drawing's own
# calls and the stable functions themselves pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness_common.sh"
make_work_dir stable-trig
trap 'rm -rf "$work"' EXIT

failed=0
# expect_check NAME pass|fail FILE LINE [FILE LINE ...]: a tree holding those
# files, each with that line, passes or fails the check (a failure names the
# first file).
expect_check() {
    local name=$1 want=$2 first=$3 tree="$work/$1" output status
    shift 2
    mkdir -p "$tree"/{core,world,play,story,scenario,mp,render}
    while [ $# -gt 0 ]; do
        mkdir -p "$(dirname "$tree/$1")"
        printf '%s\n' "$2" > "$tree/$1"
        shift 2
    done
    output=$("$here/check_stable_trig.sh" "$tree" 2>&1)
    status=$?
    if [ "$want" = pass ] && [ $status -ne 0 ]; then
        echo "FAIL [$name]: the check refused it: $output"
        failed=1
    elif [ "$want" = fail ] && { [ $status -eq 0 ] || [[ "$output" != *"$first"* ]]; }; then
        echo "FAIL [$name]: the check let it through or did not name $first: $output"
        failed=1
    fi
}

expect_check play_call fail play/facing.cpp 'p.facing = std::atan2(d.x, d.z);'
expect_check shared_yaw fail render/math.cpp 'return std::atan2(v.x, v.z);'
expect_check shared_tan fail render/math.hpp 'inline float slope(float a) { return tanf(a); }'
expect_check drawing_and_stable pass \
    render/world_draw.cpp 'const float yaw = std::atan2(-p.x, -p.z);' \
    core/stable_math.cpp 'float stableAtan2(float y, float x); // unlike std::atan2(y, x)' \
    render/math.cpp 'return stableAtan2(v.x, v.z);' \
    play/facing.cpp 'p.facing = stableAtan2(d.x, d.z);'
[ $failed -eq 0 ] && echo "the trigonometry check refuses play maths on the C library and lets drawing through"
exit $failed
