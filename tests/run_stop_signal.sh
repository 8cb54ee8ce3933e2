#!/usr/bin/env bash
# A game asked to stop from outside (a container's stop, a closed terminal,
# Ctrl+C) ends as at Quit: the frame loop stops, the saves are closed and the
# game object goes, and only then does the process end by that signal. The
# run has no home, so its save folder is a private one under its own
# temporary folder, which only the game's end removes: a game killed where it
# stood leaves it behind, with whatever saves waited in it.
#
#   run_stop_signal.sh GAME
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

game=$1
make_work_dir stop
pid=""
xvfb_pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; stop_run_xvfb; rm -rf "$work"' EXIT
start_xvfb 1280x720x24
if [ -z "$display" ]; then
    echo "FAIL: Xvfb gave no display"
    exit 1
fi

# Job control: a job started in the background of a script would otherwise
# ignore SIGINT from its start, as the shell sets it up.
set -m
failed=0
for signal in TERM INT HUP; do
    tmp="$work/tmp-$signal"
    out="$work/out-$signal"
    mkdir -p "$tmp" "$out"
    # A long scenario, stopped as soon as its save folder is made.
    env -u APPDATA -u XDG_DATA_HOME -u HOME TMPDIR="$tmp" DISPLAY=":$display" \
        ZENTTW_TEST=bot ZENTTW_FROM=0 ZENTTW_TO=20 ZENTTW_OUT="$out" \
        "$game" 2> "$work/stderr-$signal" &
    pid=$!
    for _ in $(seq 1 600); do
        [ -n "$(ls -A "$tmp")" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -s "$signal" "$pid"
    # The game ends within a frame and its last try at the saves.
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: SIG$signal: the game still ran a minute later"
        kill -KILL "$pid"
        failed=1
    fi
    wait "$pid" 2> /dev/null
    status=$?
    pid=""
    expected=$((128 + $(kill -l "$signal")))
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: SIG$signal: the game exited with $status, not by the signal ($expected)"
        failed=1
    fi
    if [ -n "$(ls -A "$tmp")" ]; then
        echo "FAIL: SIG$signal: the game ended without closing its saves: $(ls -A "$tmp" | tr '\n' ' ')"
        failed=1
    fi
    if ! grep -q "stopped by signal" "$work/stderr-$signal"; then
        echo "FAIL: SIG$signal: the error output does not say the game was stopped"
        cat "$work/stderr-$signal"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "PASS: each stop signal closed the saves first"
exit $failed
