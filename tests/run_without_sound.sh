#!/usr/bin/env bash
# A normal run of the game on a machine with no sound device: it must say so
# once and then keep quiet, not report every sound and music call it makes.
#
#   run_without_sound.sh GAME [SECONDS] [MAX_LINES]
#
# The game starts on its own X server, which picks its display itself, with a
# fresh save folder and OpenAL told to use a driver that does not exist. Once
# it has said that it runs without sound (start-up may take long on a busy
# machine, so it gets up to a minute for that) it plays on for SECONDS
# (default 6). It must still be running when the time is up, and its stderr
# must hold at most MAX_LINES lines (default 5), one of them ours, counted
# before it is stopped: the line it writes on being stopped is not play.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

game=$1
seconds=${2:-6}
max_lines=${3:-5}

make_work_dir nosound
xvfb_pid=""
game_pid=""
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/appdata"

start_xvfb
if [ -z "$display" ]; then
    echo "FAIL: Xvfb gave no display"
    cat "$work/xvfb.txt"
    exit 1
fi

quiet_line="No sound device could be opened; the game runs without sound."
env -u ZENTTW_TEST DISPLAY=":$display" APPDATA="$work/appdata" ALSOFT_DRIVERS=nonexistent \
    "$game" > "$work/stdout.txt" 2> "$work/stderr.txt" &
game_pid=$!

# Start-up first, then the seconds of play that must stay quiet.
waited=0
while [ $waited -lt 600 ] && kill -0 "$game_pid" 2>/dev/null \
    && ! grep -qxF "$quiet_line" "$work/stderr.txt"; do
    sleep 0.1
    waited=$((waited + 1))
done
sleep "$seconds"

failed=0
lines=$(wc -l < "$work/stderr.txt")
if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
else
    wait "$game_pid"
    echo "FAIL: the game ended with status $? before its time was up"
    failed=1
fi
if [ "$lines" -gt "$max_lines" ]; then
    echo "FAIL: $lines lines on stderr, at most $max_lines expected"
    failed=1
fi
if ! grep -qxF "$quiet_line" "$work/stderr.txt"; then
    echo "FAIL: the game did not say that it runs without sound"
    failed=1
fi
echo "stderr after ${seconds} s ($lines lines):"
head -n 20 "$work/stderr.txt"
exit $failed
