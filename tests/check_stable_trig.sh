#!/usr/bin/env bash
# The code that moves the game keeps its angles on the game's own maths
# (core/stable_math.hpp): C libraries round atan2f, atanf, asinf, acosf and
# tanf differently from version to version, and a stage, a bot's run or a
# match must come out the same bit for bit with each. Drawing (render/, ui/)
# and sound may use the C library's, but the vector maths play shares with
# drawing (render/math.*: yawOf, dirFromYaw, normalize) is play code too.
# Fails naming every such call in the folders and files of play code.
#
#   check_stable_trig.sh SOURCE
set -u
cd "$1" || exit 2
calls=$(grep -rnE --include='*.cpp' --include='*.hpp' '(std::|\b)(atan2|atan|asin|acos|tan)f?[[:space:]]*\(' \
    core world play story scenario mp render/math.cpp render/math.hpp | grep -v '^core/stable_math\.')
if [ -n "$calls" ]; then
    echo "FAIL: play code calls the C library's trigonometry; use stableAtan2 (core/stable_math.hpp) or yawOf:"
    echo "$calls"
    exit 1
fi
echo "play code's trigonometry is the game's own"
