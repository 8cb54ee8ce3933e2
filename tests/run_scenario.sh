#!/usr/bin/env bash
# Runs one scenario of the game headless and checks what it left behind.
#
#   run_scenario.sh GAME NAME [options]
#     --limit SECONDS    wall-clock limit for the run (default 300)
#     --line TEXT        log.txt must hold this exact line
#     --match REGEX      log.txt must hold a line matching this extended regex
#     --no-match REGEX   log.txt must hold no line matching this extended regex
#     --count REGEX N    log.txt must hold exactly N lines matching this extended regex
#     --then REGEX       log.txt must hold lines matching the --then regexes in
#                        the order given (other lines may come between them)
#     --shot NAME        NAME.png must exist at 1280x720
#     --empty-log        log.txt must exist and be empty
#     --file-line FILE TEXT  the output file FILE must hold this exact line
#     --ticks REGEX N PERIOD  exactly N lines match REGEX, and the k-th of them
#                        (from 0) has a second field within one frame (1/60 s)
#                        of k * PERIOD: a log line written at a steady pace
#     --kept-save-file FILE TEXT  the save folder holds FILE with TEXT (printf
#                        %b escapes) before the run, and byte for byte after it
#     --env NAME=VALUE   extra environment for the run (the only ZENTTW_
#                        variables it gets besides ZENTTW_TEST and ZENTTW_OUT)
#     --keep DIR         copy the output folder to DIR afterwards (for comparing runs)
#     --out-subdir DIR   write into DIR below the output folder, which the game
#                        itself must create
#     --occupy FILE      a folder stands at FILE in the output folder, so the
#                        game cannot write a file of that name
#     --status N         the game must exit with status N (default 0)
#     --no-home          the run has no APPDATA, XDG_DATA_HOME or HOME, and a
#                        temporary folder of its own: the private save folder
#                        it makes there must be gone when it ends
#
# Each run gets a fresh APPDATA (or, with --no-home, a fresh TMPDIR), an
# absolute output folder and an X server of its own on a display number the
# server picks itself (-displayfd), so scenario runs never touch a player's
# saves, each other or a guessed display.
set -u
. "$(cd "$(dirname "$0")" && pwd)/harness_common.sh"

game=$1
name=$2
shift 2

limit=300
lines=()
patterns=()
absent=()
counted=()
counts=()
ordered=()
shots=()
file_names=()
file_lines=()
tick_patterns=()
tick_counts=()
tick_periods=()
kept_names=()
kept_texts=()
extra_env=()
empty_log=0
keep=""
out_subdir=""
occupied=()
expected_status=0
no_home=0
while [ $# -gt 0 ]; do
    case "$1" in
        --limit) limit=$2; shift 2 ;;
        --line) lines+=("$2"); shift 2 ;;
        --match) patterns+=("$2"); shift 2 ;;
        --no-match) absent+=("$2"); shift 2 ;;
        --count) counted+=("$2"); counts+=("$3"); shift 3 ;;
        --then) ordered+=("$2"); shift 2 ;;
        --shot) shots+=("$2"); shift 2 ;;
        --empty-log) empty_log=1; shift ;;
        --file-line) file_names+=("$2"); file_lines+=("$3"); shift 3 ;;
        --ticks) tick_patterns+=("$2"); tick_counts+=("$3"); tick_periods+=("$4"); shift 4 ;;
        --kept-save-file) kept_names+=("$2"); kept_texts+=("$3"); shift 3 ;;
        --env) extra_env+=("$2"); shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --out-subdir) out_subdir=$2; shift 2 ;;
        --occupy) occupied+=("$2"); shift 2 ;;
        --status) expected_status=$2; shift 2 ;;
        --no-home) no_home=1; shift ;;
        *) echo "run_scenario: unknown option $1"; exit 2 ;;
    esac
done
# A sanitizer build scales every limit (see tests/scenarios.cmake).
limit=$(( limit * ${ZENT_LIMIT_SCALE:-1} ))

make_work_dir run
clean_up_on_exit
mkdir -p "$work/appdata" "$work/out"
out="$work/out"
[ -n "$out_subdir" ] && out="$work/out/$out_subdir"
for file in "${occupied[@]}"; do
    mkdir -p "$out/$file"
done
home_env=(APPDATA="$work/appdata")
# The game's save folder in a scenario run under APPDATA (see core/save.cpp).
save_folder="$work/appdata/ZentTimewheelTest"
if [ ${#kept_names[@]} -gt 0 ]; then
    mkdir -p "$save_folder" "$work/kept"
    for i in "${!kept_names[@]}"; do
        printf '%b' "${kept_texts[$i]}" > "$save_folder/${kept_names[$i]}"
        cp "$save_folder/${kept_names[$i]}" "$work/kept/$i"
    done
fi
if [ $no_home -eq 1 ]; then
    mkdir -p "$work/tmp"
    home_env=(-u APPDATA -u XDG_DATA_HOME -u HOME TMPDIR="$work/tmp")
fi

start_xvfb
if [ -z "$display" ]; then
    echo "FAIL [$name]: Xvfb did not start"
    cat "$work/xvfb.txt"
    exit 1
fi

# The game sees the ZENTTW_ variables of the row alone (its --env ones and
# those set here): one left set in the caller's shell (ZENTTW_EVERYFRAME=1,
# ZENTTW_HERO=3, ZENTTW_NOSPICE=1) would change the run the row checks, and a
# pair of runs compared with each other would both carry it.
inherited=()
for variable in $(compgen -e); do
    case "$variable" in
        ZENTTW_*) inherited+=(-u "$variable") ;;
    esac
done
env "${inherited[@]}" "${home_env[@]}" ZENTTW_TEST="$name" ZENTTW_OUT="$out" ALSOFT_DRIVERS=null DISPLAY=":$display" \
    "${extra_env[@]}" \
    timeout --kill-after=10 "$limit" \
    "$game" > "$work/stdout.txt" 2>&1
status=$?

failed=0
fail() { echo "FAIL [$name]: $*"; failed=1; }

[ $status -eq "$expected_status" ] || fail "the game exited with status $status, not $expected_status"
if [ $no_home -eq 1 ] && [ -n "$(ls -A "$work/tmp")" ]; then
    fail "the run left its temporary folder behind: $(ls -A "$work/tmp" | tr '\n' ' ')"
fi
log="$out/log.txt"
if [ ! -f "$log" ]; then
    fail "no log.txt was written"
else
    if [ $empty_log -eq 1 ] && [ -s "$log" ]; then
        fail "log.txt should be empty"
    fi
    if grep -q -i -E '^timeout' "$log"; then
        fail "the run timed out"
    fi
    for line in "${lines[@]}"; do
        grep -q -x -F -- "$line" "$log" || fail "missing line: $line"
    done
    for pattern in "${patterns[@]}"; do
        grep -q -E -- "$pattern" "$log" || fail "no line matches: $pattern"
    done
    for pattern in "${absent[@]}"; do
        if grep -q -E -- "$pattern" "$log"; then
            fail "a line matches what must not be there: $(grep -m 1 -E -- "$pattern" "$log")"
        fi
    done
    for i in "${!counted[@]}"; do
        found=$(grep -c -E -- "${counted[$i]}" "$log")
        [ "$found" -eq "${counts[$i]}" ] ||
            fail "$found lines match ${counted[$i]}, not ${counts[$i]}"
    done
    # A line due every PERIOD seconds may come one frame early or late: its
    # time is a single-precision sum of 1/60 s steps.
    for i in "${!tick_patterns[@]}"; do
        wrong=$(grep -E -- "${tick_patterns[$i]}" "$log" |
            awk -v want="${tick_counts[$i]}" -v period="${tick_periods[$i]}" '
                !bad { due = (NR - 1) * period
                       if ($2 + 0 < due - 0.0168 || $2 + 0 > due + 0.0168) bad = "tick " (NR - 1) " at " $2 ", due at " due }
                END { if (bad) print bad; else if (NR != want) print NR " ticks, not " want }')
        [ -z "$wrong" ] || fail "${tick_patterns[$i]}: $wrong"
    done
    # Each --then regex is looked for below the line the previous one matched.
    from=0
    for pattern in "${ordered[@]}"; do
        at=$(tail -n +$((from + 1)) "$log" | grep -n -m 1 -E -- "$pattern" | cut -d: -f1)
        if [ -z "$at" ]; then
            fail "no line matches $pattern after line $from"
            break
        fi
        from=$((from + at))
    done
fi
for i in "${!file_names[@]}"; do
    file="$out/${file_names[$i]}"
    if [ ! -f "$file" ]; then
        fail "missing output file ${file_names[$i]}"
    else
        grep -q -x -F -- "${file_lines[$i]}" "$file" || fail "${file_names[$i]} lacks the line: ${file_lines[$i]}"
    fi
done
for i in "${!kept_names[@]}"; do
    cmp -s "$work/kept/$i" "$save_folder/${kept_names[$i]}" ||
        fail "the save folder's ${kept_names[$i]} changed during the run"
done
for shot in "${shots[@]}"; do
    png="$out/$shot.png"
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
    cp -r "$out" "$keep"
fi
if [ $failed -ne 0 ]; then
    echo "--- log.txt (last 40 lines)"
    tail -n 40 "$log" 2>/dev/null
    echo "--- game output (last 20 lines)"
    tail -n 20 "$work/stdout.txt"
    exit 1
fi
echo "scenario $name passed"
