#!/usr/bin/env bash
# Runs one scenario of the game headless and checks what it left behind.
#
#   run_scenario.sh GAME NAME [options]
#     --limit SECONDS    wall-clock limit for the run (default 300)
#     --line TEXT        log.txt must hold this exact line
#     --match REGEX      log.txt must hold a line matching this extended regex
#     --shot NAME        NAME.png must exist at 1280x720
#     --empty-log        log.txt must exist and be empty
#     --file-line FILE TEXT  the output file FILE must hold this exact line
#     --env NAME=VALUE   extra environment for the run
#     --keep DIR         copy the output folder to DIR afterwards (for comparing runs)
#
# Each run gets a fresh APPDATA and an absolute output folder, so scenario
# runs never touch a player's saves or each other.
set -u

game=$1
name=$2
shift 2

limit=300
lines=()
patterns=()
shots=()
file_names=()
file_lines=()
extra_env=()
empty_log=0
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --limit) limit=$2; shift 2 ;;
        --line) lines+=("$2"); shift 2 ;;
        --match) patterns+=("$2"); shift 2 ;;
        --shot) shots+=("$2"); shift 2 ;;
        --empty-log) empty_log=1; shift ;;
        --file-line) file_names+=("$2"); file_lines+=("$3"); shift 3 ;;
        --env) extra_env+=("$2"); shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        *) echo "run_scenario: unknown option $1"; exit 2 ;;
    esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zenttw-run-XXXXXX")
work=$(cd "$work" && pwd -P)  # ZENTTW_OUT must be absolute even with a relative TMPDIR
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/appdata" "$work/out"

env APPDATA="$work/appdata" ZENTTW_TEST="$name" ZENTTW_OUT="$work/out" ALSOFT_DRIVERS=null \
    "${extra_env[@]}" \
    timeout --kill-after=10 "$limit" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" > "$work/stdout.txt" 2>&1
status=$?

failed=0
fail() { echo "FAIL [$name]: $*"; failed=1; }

[ $status -eq 0 ] || fail "the game exited with status $status"
log="$work/out/log.txt"
if [ ! -f "$log" ]; then
    fail "no log.txt was written"
else
    if [ $empty_log -eq 1 ] && [ -s "$log" ]; then
        fail "log.txt should be empty"
    fi
    if grep -q -E '^timeout' "$log"; then
        fail "the run timed out"
    fi
    for line in "${lines[@]}"; do
        grep -q -x -F -- "$line" "$log" || fail "missing line: $line"
    done
    for pattern in "${patterns[@]}"; do
        grep -q -E -- "$pattern" "$log" || fail "no line matches: $pattern"
    done
fi
for i in "${!file_names[@]}"; do
    file="$work/out/${file_names[$i]}"
    if [ ! -f "$file" ]; then
        fail "missing output file ${file_names[$i]}"
    else
        grep -q -x -F -- "${file_lines[$i]}" "$file" || fail "${file_names[$i]} lacks the line: ${file_lines[$i]}"
    fi
done
for shot in "${shots[@]}"; do
    png="$work/out/$shot.png"
    if [ ! -f "$png" ]; then
        fail "missing screenshot $shot.png"
        continue
    fi
    # Width and height are the two big-endian words after the IHDR tag.
    size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    read -r w1 w2 w3 w4 h1 h2 h3 h4 <<< "$size"
    width=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))
    height=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
    [ "$width" -eq 1280 ] && [ "$height" -eq 720 ] || fail "$shot.png is ${width}x${height}, not 1280x720"
done

if [ -n "$keep" ]; then
    rm -rf "$keep"
    cp -r "$work/out" "$keep"
fi
if [ $failed -ne 0 ]; then
    echo "--- log.txt (last 40 lines)"
    tail -n 40 "$log" 2>/dev/null
    echo "--- game output (last 20 lines)"
    tail -n 20 "$work/stdout.txt"
    exit 1
fi
echo "scenario $name passed"
