#!/usr/bin/env bash
# Runs a command on an X server of its own whose one screen has the given size.
#
#   run_on_screen.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
#
# The server picks its display itself (-displayfd); the command's exit status
# is the script's.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

screen=$1
shift
make_work_dir screen
clean_up_on_exit

start_xvfb "$screen"
if [ -z "$display" ]; then
    echo "FAIL: Xvfb gave no display"
    cat "$work/xvfb.txt"
    exit 1
fi
DISPLAY=":$display" "$@"
