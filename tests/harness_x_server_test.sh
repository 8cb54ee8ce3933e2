#!/usr/bin/env bash
# The test runs' X server: a client that connects right after the one before
# it left is served, and the server of a run in a network namespace of its own
# keeps off /tmp/.X11-unix, where it would take over the socket file of a
# server outside that holds the same display.
#
# Exit code 77: the machine allows no network namespace, so the second half
# could not run.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"
need_command python3 python3

# Connects to $DISPLAY COUNT times, each time once the client before has
# left, and prints how many of the connections failed.
count_failed_connects() {
    python3 - "$1" << 'EOF'
import ctypes, sys
xcb = ctypes.CDLL("libxcb.so.1")
xcb.xcb_connect.restype = ctypes.c_void_p
xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
failed = 0
for _ in range(int(sys.argv[1])):
    connection = xcb.xcb_connect(None, None)
    failed += xcb.xcb_connection_has_error(connection) != 0
    xcb.xcb_disconnect(connection)
print(failed)
EOF
}

# Inside the network namespace: its own server is reached, and binds no
# socket file, which would lie in the /tmp/.X11-unix it shares with the
# servers outside (this namespace's sockets are the only ones listed).
if [ "${ZENT_XTEST_NETNS:-}" = 1 ]; then
    make_work_dir namespace-screen
    clean_up_on_exit
    start_namespace_xvfb 64x64x24
    [ -n "$display" ] || { echo "FAIL: the namespace's X server gave no display"; cat "$work/xvfb.txt"; exit 1; }
    failed=$(DISPLAY=":$display" count_failed_connects 5)
    [ "$failed" = 0 ] || { echo "FAIL: $failed of 5 clients in the namespace did not reach its server"; exit 1; }
    files=$(grep -o ' /tmp/\.X11-unix/.*' /proc/self/net/unix)
    [ -z "$files" ] || { echo "FAIL: the namespace's X server (display $display) bound$files"; exit 1; }
    exit 0
fi

make_work_dir screen
clean_up_on_exit
start_xvfb 64x64x24
[ -n "$display" ] || { echo "FAIL: Xvfb gave no display"; cat "$work/xvfb.txt"; exit 1; }
failed=$(DISPLAY=":$display" count_failed_connects 200)
stop_run_xvfb
xvfb_pid=""
[ "$failed" = 0 ] || { echo "FAIL: $failed of 200 clients, each connecting after the one before left, were refused"; exit 1; }
echo "200 clients in a row all reached the server"

need_command unshare util-linux
# Root needs no user namespace for it (and inside a chroot gets none).
netns="unshare -rn"
[ "$(id -u)" = 0 ] && netns="unshare -n"
if ! $netns true 2> /dev/null; then
    echo "harness_x_server_test: this machine allows no network namespace ($netns); skipping"
    exit 77
fi
ZENT_XTEST_NETNS=1 $netns "$0" || exit 1
echo "a server in a network namespace of its own binds no socket file"
