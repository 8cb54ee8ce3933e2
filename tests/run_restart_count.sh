#!/usr/bin/env bash
# A scenario run restarts itself once for huge pages, and only where the
# restarted process is the game with its tunable in force. Each way of starting
# the game below runs under strace, which counts how often a program was
# started, and must reach the game's own start-up once. The run's output
# folder cannot be made (a file stands in its path), so start-up stops there
# with its one line and exit status 1, before it needs an X server:
#
#   plain start              2 starts: the start and its restart
#   through the loader       1 start:  /proc/self/exe is the loader itself
#   through a copied loader  1 start:  the same loader at another path
#   already restarted        1 start:  our own mark is in the environment
#   set-group-id (as root)   1 start:  glibc drops the tunable of such a run
#
#   run_restart_count.sh GAME
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

game=$1
need_command strace strace
need_command ldd libc-bin

make_work_dir restart
trap 'rm -rf "$work"' EXIT
loader=$(ldd "$game" | awk '$1 ~ /\/ld-/ { print $1; exit }')
stop_line="cannot create the output folder"

failed=0
# Runs one way of starting the game:   try_start NAME STARTS COMMAND...
try_start() {
    local name=$1 starts=$2
    shift 2
    local out="$work/$name"
    mkdir -p "$out/appdata"
    echo "a file, not a folder" > "$out/blocked"
    env APPDATA="$out/appdata" ZENTTW_TEST=no_such_scenario ZENTTW_OUT="$out/blocked/out" \
        timeout --kill-after=10 $((60 * ${ZENT_LIMIT_SCALE:-1})) \
        strace -f -qq -e trace=execve -o "$out/trace.txt" "$@" > "$out/output.txt" 2>&1
    local status=$?
    local counted reached
    counted=$(grep -c -E 'execve\(.*\) = 0$' "$out/trace.txt")
    reached=$(grep -c -F "$stop_line" "$out/output.txt")
    if [ "$counted" -ne "$starts" ]; then
        echo "FAIL [$name]: the program started $counted times, not $starts"
        failed=1
    fi
    if [ $status -ne 1 ] || [ "$reached" -ne 1 ]; then
        echo "FAIL [$name]: exit status $status, the game's start-up reached $reached times, not once"
        tail -n 5 "$out/output.txt"
        failed=1
    fi
}

try_start plain 2 "$game"
if [ -n "$loader" ]; then
    try_start loader 1 "$loader" "$game"
    cp "$loader" "$work/ld-copy.so"
    try_start copied_loader 1 "$work/ld-copy.so" "$game"
else
    echo "note: $game names no dynamic loader; the loader case is skipped"
fi
ZENTTW_RESTARTED=1 try_start marked 1 "$game"

# A set-group-id copy gives root a process with more rights than its caller;
# strace run by root leaves them in force. A folder mounted nosuid would not.
if [ "$(id -u)" = 0 ] && ! findmnt -n -o OPTIONS --target "$work" | grep -qw nosuid; then
    cp "$game" "$work/game-setgid"
    chgrp 65534 "$work/game-setgid" && chmod g+s "$work/game-setgid"
    try_start setgid 1 "$work/game-setgid"
else
    echo "note: not root, or a nosuid folder; the set-group-id case is skipped"
fi

[ $failed -eq 0 ] && echo "every scenario run started as often as it should"
exit $failed
