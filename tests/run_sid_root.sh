#!/usr/bin/env bash
# Builds the game and runs its whole test suite inside a Debian sid root,
# which ships SFML 3 and a newer compiler and C library than Debian 12.
#
#   run_sid_root.sh SOURCE ROOT [JOBS [HOST_GAME]]
#
# With HOST_GAME, the game built from the same source on this machine, the
# bot then plays all twenty chapters once with it and once in the root: the
# two run logs must agree byte for byte, or some play maths rounds
# differently under the two C libraries.
#
# The first run makes ROOT with debootstrap and installs the packages there;
# later runs reuse it and only install what the list gained. The source is
# copied (file times kept) to ROOT/zent/src and built in ROOT/zent/build, so
# a second run rebuilds only what changed. Needs root: debootstrap, chroot
# and the mounts of /proc and /dev inside the new root all do.
#
# The whole run happens in a mount namespace of its own with private
# propagation, so the mounts inside ROOT are never seen outside it, and in a
# PID namespace of its own, whose processes all end when the run's unshare
# does. The mounts vanish with the run's last process however the run ends
# (finished, failed, Ctrl-C, a time limit, kill -9), and removing ROOT
# afterwards never reaches the host's /dev or /proc.
set -euo pipefail

source_dir=$(cd "$1" && pwd -P)
root=$2
jobs=${3:-3}
host_game=""
if [ -n "${4:-}" ]; then
    if [ ! -x "$4" ]; then
        echo "run_sid_root: no game at $4 to compare the bot's log with" >&2
        exit 2
    fi
    host_game=$(cd "$(dirname "$4")" && pwd -P)/$(basename "$4")
fi
mirror=${SID_MIRROR:-http://deb.debian.org/debian}
packages="g++ cmake make pkg-config ccache libsfml-dev libgl-dev zlib1g-dev libgtest-dev googletest libbenchmark-dev
          libgl1-mesa-dri xvfb xauth mosquitto fonts-dejavu-core util-linux procps iproute2 python3 strace"

if [ "$(id -u)" != 0 ]; then
    echo "run_sid_root: needs root (debootstrap, chroot and mounts); run it with sudo" >&2
    exit 2
fi
for tool in debootstrap:debootstrap chroot:coreutils mount:mount unshare:util-linux tar:tar; do
    if ! command -v "${tool%%:*}" > /dev/null; then
        echo "run_sid_root: ${tool%%:*} is missing; install the Debian package ${tool#*:}" >&2
        exit 2
    fi
done
if [ "${ZENT_SID_NAMESPACES:-}" != 1 ]; then
    ZENT_SID_NAMESPACES=1 exec unshare --mount --propagation private --pid --fork --kill-child "$0" "$@"
fi

mkdir -p "$root"
root=$(cd "$root" && pwd -P)
case "$root" in
    /) echo "run_sid_root: refusing to use / as the root" >&2; exit 2 ;;
esac

# Step 1: the root itself, made once. A half-made root has no marker and is
# made again from the start.
if [ ! -f "$root/.zent-bootstrapped" ]; then
    echo "== making a Debian sid root in $root (once)"
    find "$root" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    debootstrap --variant=minbase sid "$root" "$mirror"
    touch "$root/.zent-bootstrapped"
fi

# The root's own /proc, /dev and /tmp, in this run's mount namespace only.
mount_in_root() {
    local target="$root/$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
}
mount_in_root proc -t proc proc
mount_in_root dev --rbind /dev
mount_in_root tmp -t tmpfs tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true

root_env=(/usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
    DEBIAN_FRONTEND=noninteractive CCACHE_DIR=/zent/ccache)
in_root() {
    chroot "$root" "${root_env[@]}" "$@"
}
# The same, in a network namespace of its own that holds only loopback (up).
in_root_offline() {
    unshare --net chroot "$root" "${root_env[@]}" sh -c 'ip link set lo up && exec "$@"' sh "$@"
}

# Step 2: the packages; a run with the same list installs nothing.
wanted=$(echo $packages)
if [ "$(cat "$root/.zent-packages" 2> /dev/null)" != "$wanted" ]; then
    echo "== installing packages in the sid root"
    # Signatures are still checked; only the Valid-Until date is not, so a
    # clock that runs ahead of the mirror does not stop the update.
    in_root apt-get update -qq -o Acquire::Check-Valid-Until=false
    in_root apt-get install -y -qq --no-install-recommends $wanted
    echo "$wanted" > "$root/.zent-packages"
fi

# Step 3: a fresh copy of the source. tar keeps the files' times, so the build
# folder sees only what really changed.
echo "== copying the source"
rm -rf "$root/zent/src"
mkdir -p "$root/zent/src" "$root/zent/build" "$root/zent/ccache"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=./.sid-root -cf - . |
    tar -C "$root/zent/src" -xf -

# Step 4: build and run every test, unit and scenario alike.
echo "== building against $(in_root dpkg-query -W -f='libsfml-dev ${Version}' libsfml-dev)," \
    "$(in_root g++ --version | sed -n 1p)"
in_root cmake -S /zent/src -B /zent/build -DCMAKE_BUILD_TYPE=Release > /dev/null
in_root nice -n 5 cmake --build /zent/build -j "$jobs"
echo "== running the tests"
# Apart from the runs on the host: the root's /tmp is its own, and the tests
# run offline, so their lobby and beacon ports and their X servers' abstract
# sockets are not shared either. The X server picks its display itself.
tests_status=0
in_root_offline sh -c "cd /zent/build && /zent/src/tests/run_on_screen.sh 1280x720x24 nice -n 5 ctest --output-on-failure -j $jobs --timeout 600" ||
    tests_status=$?
[ -n "$host_game" ] || exit "$tests_status"

# Step 5: the bot over all twenty chapters, with this machine's build and C
# library and with the root's, both at once. Its log holds every chapter's
# times, falls and sparks and every fight's start and end: one rounding
# apart anywhere in play shows there.
echo "== the bot's run over all twenty chapters, here and in the root"
rm -rf "$root/zent/bot-here" "$root/zent/bot-root"
bot_run=(bot --limit 900 --count "CLEARED" 20)
in_root_offline /zent/src/tests/run_scenario.sh /zent/build/ZentTimewheel "${bot_run[@]}" --keep /zent/bot-root &
root_run=$!
here_status=0
"$source_dir/tests/run_scenario.sh" "$host_game" "${bot_run[@]}" --keep "$root/zent/bot-here" || here_status=$?
root_status=0
wait "$root_run" || root_status=$?
here_libc=$(ldd --version | sed -n 1p)
root_libc=$(in_root ldd --version | sed -n 1p)
if [ "$here_status" -ne 0 ] || [ "$root_status" -ne 0 ]; then
    echo "FAIL: the bot's run did not pass (here: $here_status, in the root: $root_status)"
    exit 1
fi
if ! cmp -s "$root/zent/bot-here/log.txt" "$root/zent/bot-root/log.txt"; then
    echo "FAIL: the bot's logs differ between $here_libc and $root_libc:"
    diff "$root/zent/bot-here/log.txt" "$root/zent/bot-root/log.txt" | head -n 40
    exit 1
fi
echo "== the bot's logs agree byte for byte: $here_libc and $root_libc" \
    "($(grep -c CLEARED "$root/zent/bot-here/log.txt") chapters cleared)"
exit "$tests_status"
