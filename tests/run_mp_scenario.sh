#!/usr/bin/env bash
# Runs the "mp" scenario with two game processes, a host and a joiner, and
# checks both logs.
#
#   run_mp_scenario.sh GAME [options]
#     --transport lan|relay  the local network (default), or a private mosquitto
#     --modes LIST           ZENTTW_MODES of both instances (default together)
#     --map N                ZENTTW_MAP (default 0)
#     --limit SECONDS        wall-clock limit of each game (default 900)
#     --keep DIR             copy both output folders to DIR afterwards
#     --lag MS               relay only: both games reach the broker through a
#                            proxy that delays each way by MS +/- MS/4 ms
#     --jitter MS            with --lag: +/- MS instead of MS/4
#     --loss PERCENT         with --lag: the proxy drops that share of the
#                            relay's messages once the lobby is joined
#     --start-hold MS        the host holds back what it sends its guest for
#                            MS milliseconds after each match's start
#
# From the environment: ZENT_MP_HOST_HERO and ZENT_MP_JOIN_HERO (default 3
# and 5), ZENT_MP_CHAPTER (Together's chapter, default 0), ZENT_MP_HOST_IDLE=1
# (the host leaves a Together chapter to the joiner); ZENTTW_TOGETHER_SECONDS
# reaches both games.
#
# Everything runs in a network namespace of its own that holds only the
# loopback device: the lobby port, the LAN beacon (sent to the broadcast
# address, routed onto loopback here) and the relay broker never reach a
# real network. The X server, the broker and both games are started here and
# stopped here, each by its own process id. Exit code 77: the machine allows
# no network namespace. A missing command fails the run and names its package.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

if [ "${ZENT_MP_NETNS:-}" != "1" ]; then
    need_command unshare util-linux
    # Root needs no user namespace for it (and inside a chroot gets none).
    netns="unshare -rn"
    [ "$(id -u)" = 0 ] && netns="unshare -n"
    if ! $netns true 2>/dev/null; then
        echo "run_mp_scenario: this machine allows no network namespace ($netns); skipping"
        exit 77
    fi
    ZENT_MP_NETNS=1 exec $netns "$0" "$@"
fi

game=$1
shift
transport=lan
modes=together
map=0
limit=900
keep=""
lag=0
jitter=""
loss=0
start_hold=0
while [ $# -gt 0 ]; do
    case "$1" in
        --transport) transport=$2; shift 2 ;;
        --modes) modes=$2; shift 2 ;;
        --map) map=$2; shift 2 ;;
        --limit) limit=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --lag) lag=$2; shift 2 ;;
        --jitter) jitter=$2; shift 2 ;;
        --loss) loss=$2; shift 2 ;;
        --start-hold) start_hold=$2; shift 2 ;;
        *) echo "run_mp_scenario: unknown option $1"; exit 2 ;;
    esac
done
# A sanitizer build scales every limit (see tests/scenarios.cmake).
limit=$(( limit * ${ZENT_LIMIT_SCALE:-1} ))

need_command ip iproute2
if [ "$transport" = relay ]; then
    need_command mosquitto mosquitto
    need_command python3 python3
fi

# Loopback only; broadcasts are delivered on it, from 127.0.0.1.
ip link set lo up || { echo "run_mp_scenario: cannot bring up loopback"; exit 1; }
ip route add 255.255.255.255/32 dev lo src 127.0.0.1 || { echo "run_mp_scenario: no broadcast route"; exit 1; }

make_work_dir mp
xvfb_pid=""
broker_pid=""
proxy_pid=""
cleanup() {
    [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null && wait "$proxy_pid" 2>/dev/null
    [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null && wait "$broker_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for side in host join; do
    mkdir -p "$work/$side/appdata/ZentTimewheelTest" "$work/$side/out"
done

# One X server for both games; it picks its own display and, being in this
# namespace, keeps off the socket files of the servers outside it.
start_namespace_xvfb
[ -n "$display" ] || { echo "run_mp_scenario: Xvfb did not start"; cat "$work/xvfb.txt"; exit 1; }
display=":$display"

global=0
if [ "$transport" = relay ]; then
    broker=$(PATH="$PATH:/usr/sbin:/sbin" command -v mosquitto)
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # We are root only inside the namespace: the broker keeps that user
    # instead of trying to switch to its own.
    printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest stderr\nuser root\n' "$port" \
        > "$work/mosquitto.conf"
    "$broker" -c "$work/mosquitto.conf" > "$work/broker.txt" 2>&1 &
    broker_pid=$!
    listening=0
    for _ in $(seq 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            listening=1
            break
        fi
        sleep 0.1
    done
    [ $listening -eq 1 ] || { echo "run_mp_scenario: mosquitto did not open port $port"; cat "$work/broker.txt"; exit 1; }
    if [ "$lag" -gt 0 ]; then
        # Each game's every byte to and from the broker is held up, so one
        # game's packets reach the other after twice the lag.
        python3 "$(dirname "$0")/lag_proxy.py" --target "$port" --port-file "$work/proxy_port" \
            --delay "$lag" --jitter "${jitter:-$(( lag / 4 ))}" --loss "$loss" --limit "$limit" \
            > "$work/proxy.txt" 2>&1 &
        proxy_pid=$!
        for _ in $(seq 100); do
            [ -s "$work/proxy_port" ] && break
            sleep 0.1
        done
        [ -s "$work/proxy_port" ] || { echo "run_mp_scenario: the lag proxy did not start"; cat "$work/proxy.txt"; exit 1; }
        port=$(cat "$work/proxy_port")
    fi
    # Both relay rows name the private broker, so no row can reach another.
    for side in host join; do
        printf '127.0.0.1 %s\n127.0.0.1 %s\n' "$port" "$port" > "$work/$side/appdata/ZentTimewheelTest/relays.txt"
    done
    global=1
fi

# The "mp" run keeps to real time (a frame never runs ahead of the clock), so
# the two games' clocks stay close while each keeps up. On a busy machine the
# host yields to the joiner: a joiner that falls behind would see the lobby
# close before it has shown the last results.
run_side() {
    local side=$1 name=$2 hero=$3 role=$4 niceness=$5
    local start end
    start=$(date +%s.%N)
    env APPDATA="$work/$side/appdata" ZENTTW_TEST=mp ZENTTW_OUT="$work/$side/out" ZENTTW_MP="$role" \
        ZENTTW_CODEFILE="$work/mpcode.txt" ZENTTW_NAME="$name" ZENTTW_HERO="$hero" ZENTTW_MODES="$modes" \
        ZENTTW_MAP="$map" ZENTTW_CHAPTER="${ZENT_MP_CHAPTER:-0}" ZENTTW_IDLE="$([ "$role" = host ] && echo "${ZENT_MP_HOST_IDLE:-0}" || echo 0)" ZENTTW_GLOBAL="$global" DISPLAY="$display" ALSOFT_DRIVERS=null \
        ZENTTW_START_HOLD_MS="$([ "$role" = host ] && echo "$start_hold" || echo 0)" \
        nice -n "$niceness" timeout --kill-after=10 "$limit" "$game" > "$work/$side/stdout.txt" 2>&1
    echo $? > "$work/$side/status"
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.1f\n", $2 - $1 }' > "$work/$side/seconds"
}
run_side host Hanna "${ZENT_MP_HOST_HERO:-3}" host 4 &
host_job=$!
run_side join Gus "${ZENT_MP_JOIN_HERO:-5}" join 0 &
join_job=$!
wait "$host_job" "$join_job"

failed=0
fail() { echo "FAIL [mp $transport $modes lag $lag hold $start_hold]: $*"; failed=1; }
has_line() { grep -q -x -F -- "$2" "$work/$1/out/log.txt" || fail "$1 log lacks the line: $2"; }
has_match() { grep -q -E -- "$2" "$work/$1/out/log.txt" || fail "$1 log has no line matching: $2"; }
has_shot() { [ -f "$work/$1/out/$2.png" ] || fail "$1 has no screenshot $2.png"; }

for side in host join; do
    [ "$(cat "$work/$side/status")" = 0 ] || fail "the $side game exited with status $(cat "$work/$side/status")"
    if [ ! -f "$work/$side/out/log.txt" ]; then
        fail "the $side wrote no log.txt"
        continue
    fi
    ! grep -q -E '^(timeout|match took too long)' "$work/$side/out/log.txt" || fail "the $side ran out of time"
    has_shot "$side" "mp_${side}_menu"
done
# The joiner's lobby shot waits 2 s after the join, while the host starts as
# soon as the joiner is in and its own 2 s have passed; in real time the match
# usually comes first, so that shot is not asked for.
has_shot host mp_host_lobby

case "$transport" in
    relay) where=global ;;
    *) where=local ;;
esac
has_match host "^hosting, code ZENT-[A-Z2-9]{3}-[A-Z2-9]{4} \\($where\\)$"
has_line host "everyone's here: 2"
has_line host "all done"
has_match join "^joining with code ZENT-[A-Z2-9]{3}-[A-Z2-9]{4}$"
tail -n 1 "$work/join/out/log.txt" 2>/dev/null | grep -q '^the lobby is gone: ' || fail "the joiner's last line is not \"the lobby is gone: ...\""
code=$(sed -n 's/^hosting, code \([^ ]*\) .*/\1/p' "$work/host/out/log.txt" 2>/dev/null)
has_line join "joining with code $code"

IFS=, read -r -a mode_list <<< "$modes"
for mode in "${mode_list[@]}"; do
    case "$mode" in
        race|battle) map_used=$map; shown=$mode ;;
        attack) map_used=$map; shown=attack ;;
        *) map_used=0; shown=together ;;
    esac
    has_line host "starting $mode on map $map_used"
    for side in host join; do
        has_match "$side" "^results \\($shown\\):  (Hanna|Gus) place .*  (Hanna|Gus) place "
        grep -E "^results \\($shown\\):" "$work/$side/out/log.txt" 2>/dev/null | grep -q '  Hanna place' ||
            fail "$side: the $shown results do not name Hanna"
        grep -E "^results \\($shown\\):" "$work/$side/out/log.txt" 2>/dev/null | grep -q '  Gus place' ||
            fail "$side: the $shown results do not name Gus"
        has_shot "$side" "mp_${side}_${shown}_results"
    done
done

# Each race of the run, as one game's log tells it: per match, the player's
# own "FINISHED in" time and the place the host's notice told it ("-" for
# none), then every player's place and time on its results screen.
race_records() {
    awk -v own="$2" '
        /^  START (Race|Attack Race) / { racing = 1; finished = "-"; told = "-"; next }
        /^  START / { racing = 0 }
        racing && /^  FINISHED in / { finished = $3 }
        racing && $0 ~ ("^  note: " own " finished [0-9]+(st|nd|rd|th)!$") { told = $4 + 0 }
        /^results \((race|attack)\):/ {
            line = ++match_number " " finished " " told
            for (i = 2; i < NF; i++)
                if ($i == "place" && $(i + 6) == "time")
                    line = line " " $(i - 1) " " $(i + 1) " " $(i + 7)
            print line
        }' "$work/$1/out/log.txt" 2>/dev/null
}

# Every racer's own time and place agree with both results screens, and the
# joiner finishes every race with them: the host judged its finish by its
# own clock, however the line delayed it.
check_races() {
    local side name other number finished told rest entry_name entry_place entry_time seen
    for side in host join; do
        name=Hanna other=join
        [ "$side" = join ] && name=Gus other=host
        while read -r number finished told rest; do
            [ "$side" = join ] && [ "$finished" = - ] && fail "race $number: the joiner never finished"
            [ "$finished" != - ] && [ "$told" = - ] && fail "race $number: $name finished in $finished but was told no place"
            for screen in "$side" "$other"; do
                seen=0
                set -- $(race_records "$screen" "$name" | awk -v n="$number" '$1 == n { $1 = $2 = $3 = ""; print }')
                while [ $# -ge 3 ]; do
                    entry_name=$1 entry_place=$2 entry_time=$3
                    shift 3
                    [ "$entry_name" = "$name" ] || continue
                    seen=1
                    if [ "$finished" != - ]; then
                        [ "$entry_time" = "$finished" ] ||
                            fail "race $number: $name finished in $finished, the $screen results say $entry_time"
                        [ "$entry_place" = "$told" ] ||
                            fail "race $number: $name was told place $told, the $screen results say $entry_place"
                    elif [ "$entry_time" != 0.000000 ]; then
                        fail "race $number: $name never finished, the $screen results give it $entry_time"
                    fi
                done
                [ $seen = 1 ] || fail "race $number: the $screen results do not list $name"
            done
        done < <(race_records "$side" "$name")
    done
}
# On each results screen the racers who finished are placed in the order of
# their times: a racer placed ahead of a faster one lost a race it won.
check_race_order() {
    local side
    local side line
    for side in host join; do
        while read -r line; do
            fail "the $side results: $line"
        done < <(race_records "$side" "" | awk '{
            for (i = 4; i + 2 <= NF; i += 3)
                for (j = 4; j + 2 <= NF; j += 3)
                    if ($(i + 2) > 0 && $(j + 2) > 0 && $(i + 2) + 0 < $(j + 2) + 0 && $(i + 1) + 0 > $(j + 1) + 0)
                        print "race " $1 ": " $i " finished in " $(i + 2) " but is placed " $(i + 1) ", behind " $j " in " $(j + 2)
        }')
    done
}
case ",$modes," in
    *,race,*|*,attack,*) check_races; check_race_order ;;
esac
if [ "$start_hold" -gt 0 ]; then
    has_match host "^held the start back [0-9.]+ s: [0-9]+ messages to player [0-9]+$"
fi

for side in host join; do
    echo "--- $side: $(grep -E '^(results|held)' "$work/$side/out/log.txt" 2>/dev/null | tr '\n' ' ')"
done
echo "mp over $transport ($modes, lag $lag ms, start held $start_hold ms): host $(cat "$work/host/seconds") s, joiner $(cat "$work/join/seconds") s"
if [ -n "$keep" ]; then
    rm -rf "$keep"
    mkdir -p "$keep"
    cp -r "$work/host/out" "$keep/host"
    cp -r "$work/join/out" "$keep/join"
fi
if [ $failed -ne 0 ]; then
    for side in host join; do
        echo "--- $side log.txt (last 30 lines)"
        tail -n 30 "$work/$side/out/log.txt" 2>/dev/null
        echo "--- $side game output (last 10 lines)"
        tail -n 10 "$work/$side/stdout.txt"
    done
    exit 1
fi
echo "mp scenario passed"
