#!/usr/bin/env bash
# The harness's X server lets in only the run's own clients: a client without
# the run's cookie is refused, one with it gets in, and the cookie sits in
# files only the run's user can read.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness_common.sh"
need_command python3 python3

make_work_dir xvfbtest
clean_up_on_exit
start_xvfb 320x200x24
[ -n "$display" ] || { echo "FAIL: Xvfb gave no display"; cat "$work/xvfb.txt"; exit 1; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }
python3 "$here/x_connect.py" "$display" > /dev/null && fail "a client without the cookie got in"
python3 "$here/x_connect.py" "$display" "$XAUTHORITY" > /dev/null || fail "a client with the run's cookie was refused"
[ "$XAUTHORITY" = "$work/Xauthority" ] || fail "XAUTHORITY names $XAUTHORITY, not the run's file"
for file in "$work" "$work/xvfb.auth" "$work/Xauthority"; do
    mode=$(stat -c %a "$file")
    case "$mode" in
        700|600) ;;
        *) fail "$file has mode $mode: others may read it" ;;
    esac
done
[ $failed -eq 0 ] && echo "only the run's own clients reach its X server"
exit $failed
