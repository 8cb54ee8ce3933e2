#!/usr/bin/env bash
# The harness scripts' check for the commands they call: a missing one ends
# the script with one line that names the Debian package to install.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

failed=0
output=$( (need_command zent-no-such-command zent-example-package; echo "went on") 2>&1)
status=$?
[ $status -eq 1 ] || { echo "FAIL: a missing command gave exit status $status, not 1"; failed=1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line: $output"; failed=1; }
case "$output" in
    *"zent-no-such-command is missing; install the Debian package zent-example-package"*) ;;
    *) echo "FAIL: the line does not name the command and its package: $output"; failed=1 ;;
esac
( need_command sh dash ) || { echo "FAIL: a present command stopped the script"; failed=1; }
[ $failed -eq 0 ] && echo "a missing command names its package"
exit $failed
