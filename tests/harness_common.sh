# Shell helpers of the test harness scripts, which source this file: the
# commands a script needs, the run's private temporary folder, an X server
# only the run may use, and the start of the scripts that run one scenario
# twice and compare the two runs.

# Ends the script when a command it calls is missing, naming the Debian
# package that has it:   need_command COMMAND PACKAGE
# System folders count too, since a user's PATH may lack /usr/sbin.
need_command() {
    PATH="$PATH:/usr/sbin:/sbin" command -v "$1" > /dev/null && return 0
    echo "$(basename "$0"): $1 is missing; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
}

# Makes the run's temporary folder, named after its purpose, and sets `work`
# to its absolute path (the game's output folder must be absolute even when
# TMPDIR is relative).
make_work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/zenttw-$1-XXXXXX")
    work=$(cd "$work" && pwd -P)
}

# Starts an X server of the run's own, with one screen of the given size
# (default 1280x720x24): it picks a free display itself and writes the number
# to descriptor 3 once it is ready, and logs to $work/xvfb.txt. Only clients
# that show the run's fresh cookie get in: the server reads it from
# $work/xvfb.auth, and the run's clients from $work/Xauthority (both in the
# run's private folder), which XAUTHORITY names. Sets xvfb_pid, exports
# XAUTHORITY, and sets `display` to the number, or to "" when the server gave
# none within 30 seconds. The caller stops the server by its id when it
# cleans up. Further arguments are more options of the server.
#
# The server never resets (-noreset). By default Xvfb starts over each time its
# last client leaves, and a client that connects while it does so is let in
# and dropped unanswered: a test that opens a window just after the one before
# it closed (a lone test, or SFML opening and closing its display) ends with
# "Failed to open X11 display", an abort.
start_xvfb() {
    need_command Xvfb xvfb
    need_command xauth xauth
    need_command mcookie util-linux
    display=""
    local screen=${1:-1280x720x24} cookie
    shift $(( $# > 0 ? 1 : 0 ))
    cookie=$(mcookie)
    # The server takes every cookie in its file, whatever display it names.
    write_cookie "$work/xvfb.auth" :0 "$cookie" || return 0
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$work/xvfb.auth" "$@" \
        3> "$work/display" > "$work/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    display=$(head -n 1 "$work/display" 2>/dev/null)
    [ -n "$display" ] || return 0
    if ! write_cookie "$work/Xauthority" ":$display" "$cookie"; then
        display=""
        return 0
    fi
    export XAUTHORITY="$work/Xauthority"
}

# Writes a private authority file holding the cookie for the display. The
# cookie reaches xauth on its input: on its command line any user could read
# it in /proc while xauth runs.
write_cookie() {
    (umask 077 && : > "$1" && printf 'add %s . %s\n' "$2" "$3" | xauth -q -f "$1" source -)
}

# The X server of a run inside a network namespace of its own: like
# start_xvfb, but listening only on the namespace's abstract socket, never on
# /tmp/.X11-unix, which it shares with the servers outside. It cannot see those
# servers, so it may pick a display one of them holds; with a socket file it
# would take that server's file over (or leave it gone when it ends). Only
# clients inside the namespace can reach it, as only they should.
start_namespace_xvfb() {
    start_xvfb "${1:-1280x720x24}" -nolisten unix
}

# Stops the run's X server, once started, and removes `work` when the script
# ends. A script with more to stop keeps a cleanup of its own.
clean_up_on_exit() {
    xvfb_pid=""
    trap 'stop_run_xvfb; rm -rf "$work"' EXIT
}
stop_run_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}

# The start of a script that runs one scenario twice through run_scenario.sh:
#   start_scenario_pair PURPOSE GAME NAME [run_scenario.sh options]
# sets game, name and the array `options`, and makes `work`, which holds both
# runs and is removed on exit.
start_scenario_pair() {
    make_work_dir "$1"
    game=$2
    name=$3
    shift 3
    options=("$@")
    trap 'rm -rf "$work"' EXIT
}
