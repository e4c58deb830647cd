#!/usr/bin/env bash
# Quillmere beside FeatherPad and Kate (Debian's `featherpad` and `kate`, installed for this only), measured the
# same way from the screen of one Xvfb in one run, and Quillmere's own restore and start figures:
#
#   bench/text_editor/ui/compare_with_peers.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR holds the benchmarks (a Release build with the X11 and XTest headers installed, for screen_probe).
# Each figure is the median of ROUNDS runs (3 unless given), each editor started afresh with an empty home folder.
# Prints a Markdown table. Takes about half an hour. A peer that is not installed is left out. PEER_IDLE_LIMIT (seconds,
# 600 unless set) bounds how long a peer may take to go idle with many files.
set -uo pipefail
idle_limit=${PEER_IDLE_LIMIT:-600}

build=${1:-build}
rounds=${2:-3}
ui="$build/bench/text_editor/ui"
probe="$ui/screen_probe"
harness="$ui/bench_text_editor_open_harness"
fixture="$ui/bench_text_editor_fixture"
for tool in "$probe" "$harness" "$fixture" "$ui/bench_session_restore" "$ui/bench_text_editor_session_harness"; do
    [ -x "$tool" ] || { echo "missing $tool: build the benchmarks first" >&2; exit 2; }
done
probe=$(realpath "$probe"); harness=$(realpath "$harness"); ui=$(realpath "$ui")

work=$(mktemp -d)
display=":$((70 + RANDOM % 20))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

# The files, as the benchmarks make them.
"$fixture" json-line 10 "$work/line-10.json"
"$fixture" json-line 100 "$work/line-100.json"
"$fixture" javascript 10 "$work/code-10.js"
"$fixture" javascript 9 "$work/code-9.js"
"$fixture" json 100 "$work/records-100.json"
lines_of() { wc -l <"$1"; }

editors=(quillmere)
command -v featherpad >/dev/null && editors+=(featherpad)
command -v kate >/dev/null && editors+=(kate)

# Where each editor's text shows (its window's default place and size), and its command.
paint_rect() {
    case $1 in
    quillmere) echo "60 100 500 200" ;;
    featherpad) echo "60 110 500 200" ;;
    kate) echo "130 260 500 120" ;;
    esac
}
text_rect() {
    case $1 in
    quillmere) echo "60 90 900 550" ;;
    featherpad) echo "55 100 620 300" ;;
    kate) echo "120 110 600 390" ;;
    esac
}
command_for() { # editor file [--caret-in-the-middle]
    case $1 in
    quillmere) echo "$harness $2 ${3:-}" ;;
    *) echo "$1 $2" ;;
    esac
}
fresh_home() {
    export HOME="$work/home-$1"
    rm -rf "$HOME"
    mkdir -p "$HOME"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
}
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else print a[int((NR + 1) / 2)] }'; }

# First paint and peak memory: "ms MiB" medians.
first_paint() { # editor file
    local times=() memories=() out
    for ((i = 0; i < rounds; i++)); do
        fresh_home "$1"
        # shellcheck disable=SC2046
        out=$(timeout 300 "$probe" paint $(paint_rect "$1") -- $(command_for "$1" "$2") 2>/dev/null | grep '^first paint')
        times+=("$(sed -E 's/first paint: (-?[0-9]+) ms.*/\1/' <<<"$out")")
        memories+=("$(sed -E 's/.*peak memory: ([0-9]+) MiB/\1/' <<<"$out")")
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | median)
    m=$(printf '%s\n' "${memories[@]}" | median)
    if [ "$t" = "-1" ]; then
        echo "no text in 120 s / $m MiB"
    else
        echo "$t ms / $m MiB"
    fi
}

# Quillmere paints a long text before it holds all of it; the peers paint once they do. Time until the whole text
# is editable and the peak memory then: "ms MiB" medians.
whole_text() { # file
    local times=() memories=() log="$work/harness.log" line
    for ((i = 0; i < rounds; i++)); do
        fresh_home quillmere
        "$harness" "$1" >"$log" 2>/dev/null &
        local pid=$!
        line=
        for ((tick = 0; tick < 1200; tick++)); do
            line=$(grep '^editable' "$log") && break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        times+=("$(sed -E 's/editable: ([0-9]+) ms.*/\1/' <<<"$line")")
        memories+=("$(sed -E 's/.*peak memory so far: ([0-9]+) MiB/\1/' <<<"$line")")
    done
    echo "$(printf '%s\n' "${times[@]}" | median) ms / $(printf '%s\n' "${memories[@]}" | median) MiB"
}

# Keystrokes with the caret in the middle of the file: "median / p90 ms", or what the editor does instead.
keystrokes() { # editor file middle-line [keys]
    fresh_home "$1"
    # shellcheck disable=SC2046
    $(command_for "$1" "$2" --caret-in-the-middle) >/dev/null 2>&1 &
    local pid=$!
    # shellcheck disable=SC2046
    if ! "$probe" wait $(paint_rect "$1") 120 >/dev/null; then
        kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        echo "no text in 120 s"; return
    fi
    sleep 3
    case $1 in
    featherpad) "$probe" key j Control_L ;;
    kate) "$probe" key g Control_L ;;
    esac
    if [ "$1" != quillmere ]; then
        sleep 1
        for digit in $(grep -o . <<<"$3"); do "$probe" key "$digit"; done
        "$probe" key Return
        # FeatherPad keeps the keyboard in its line field.
        [ "$1" = featherpad ] && { sleep 0.5; "$probe" key Escape; }
    fi
    sleep 2
    local out
    # shellcheck disable=SC2046
    out=$("$probe" type $(text_rect "$1") "${4:-60}" 2>/dev/null)
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if grep -q 'no change' <<<"$out"; then
        echo "cannot edit"
    else
        sed -E 's/.*median ([0-9.]+) ms, p90 ([0-9.]+) ms.*/\1 \/ \2 ms/' <<<"$out"
    fi
}

# Peers: N one-line files given at start, until the editor goes idle.
open_many() { # editor count
    local folder="$work/many-$2"
    if [ ! -d "$folder" ]; then
        mkdir -p "$folder"
        for ((i = 0; i < $2; i++)); do echo "line of tab $i" >"$folder/tab$i.txt"; done
    fi
    fresh_home "$1"
    local out
    out=$(cd "$folder" && ls | sort -V | xargs "$probe" settle "$idle_limit" -- "$1" 2>/dev/null | grep 'idle after')
    sed -E 's/idle after: (.*), peak memory: ([0-9]+) MiB/\1 \/ \2 MiB/' <<<"$out"
}

declare -A figure
echo "Measuring with ${editors[*]} on $DISPLAY, $rounds rounds..." >&2
for editor in "${editors[@]}"; do
    echo "  $editor: first paint" >&2
    figure[$editor,line10]=$(first_paint "$editor" "$work/line-10.json")
    figure[$editor,line100]=$(first_paint "$editor" "$work/line-100.json")
    figure[$editor,code10]=$(first_paint "$editor" "$work/code-10.js")
    figure[$editor,records100]=$(first_paint "$editor" "$work/records-100.json")
    if [ "$editor" = quillmere ]; then
        figure[$editor,wholeline100]=$(whole_text "$work/line-100.json")
        figure[$editor,wholerecords100]=$(whole_text "$work/records-100.json")
    fi
    echo "  $editor: keystrokes" >&2
    # The peers make files with huge lines read-only: a few keys show it.
    keys=60
    [ "$editor" != quillmere ] && keys=4
    figure[$editor,typeline10]=$(keystrokes "$editor" "$work/line-10.json" 1 $keys)
    figure[$editor,typeline100]=$(keystrokes "$editor" "$work/line-100.json" 1 $keys)
    figure[$editor,typecode10]=$(keystrokes "$editor" "$work/code-10.js" $(($(lines_of "$work/code-10.js") / 2)))
    figure[$editor,typecode9]=$(keystrokes "$editor" "$work/code-9.js" $(($(lines_of "$work/code-9.js") / 2)))
    if [ "$editor" != quillmere ]; then
        echo "  $editor: many files" >&2
        figure[$editor,many1000]=$(open_many "$editor" 1000)
        figure[$editor,many10000]=$(open_many "$editor" 10000)
    fi
done

echo "  quillmere: session restore and start" >&2
restore=$(QT_QPA_PLATFORM=offscreen "$ui/bench_session_restore" --benchmark_filter='BM_SessionRestore/(1000|10000)/' 2>/dev/null)
figure[quillmere,many1000]="restore $(grep 'SessionRestore/1000/' <<<"$restore" | awk '{ print $2 }') ms"
figure[quillmere,many10000]="restore $(grep 'SessionRestore/10000/' <<<"$restore" | awk '{ print $2 }') ms"
fresh_home quillmere
start=$(QT_QPA_PLATFORM=offscreen timeout 600 "$ui/bench_text_editor_session_harness" 200 2>/dev/null)
shown=$(sed -nE 's/window shown: ([0-9]+) ms/\1/p' <<<"$start")
loaded=$(sed -nE 's/session loaded, restore enabled: ([0-9]+) ms.*/\1/p' <<<"$start")
restored=$(sed -nE 's/restore: ([0-9]+) ms.*/\1/p' <<<"$start")

row() { # title key
    printf '| %s |' "$1"
    for editor in "${editors[@]}"; do printf ' %s |' "${figure[$editor,$2]:--}"; done
    printf '\n'
}
name_of() {
    case $1 in
    quillmere) echo Quillmere ;;
    featherpad) echo "FeatherPad $(dpkg-query -W -f='${Version}' featherpad 2>/dev/null)" ;;
    kate) echo "Kate $(dpkg-query -W -f='${Version}' kate 2>/dev/null)" ;;
    esac
}
printf '\n| |'
for editor in "${editors[@]}"; do printf ' %s |' "$(name_of "$editor")"; done
printf '\n|---|'
for editor in "${editors[@]}"; do printf -- '---|'; done
printf '\n'
row "first paint / peak memory, 10 MiB one-line JSON" line10
row "first paint / peak memory, 100 MiB one-line JSON" line100
row "first paint / peak memory, 10 MiB JavaScript" code10
row "first paint / peak memory, 100 MiB JSON, one record a line" records100
row "whole text editable / peak memory, 100 MiB one-line JSON (peers: as first paint)" wholeline100
row "whole text editable / peak memory, 100 MiB JSON, one record a line (peers: as first paint)" wholerecords100
row "keystroke median / p90, middle of the 10 MiB line" typeline10
row "keystroke median / p90, middle of the 100 MiB line" typeline100
row "keystroke median / p90, middle of 10 MiB JavaScript" typecode10
row "keystroke median / p90, middle of 9 MiB JavaScript" typecode9
row "1 000 tabs (Quillmere: Session Restore; peers: 1 000 files at start, until idle)" many1000
row "10 000 tabs (as above)" many10000
printf '| start with a 200 MB session file (Quillmere) | window shown %s ms; session read by %s ms; restore %s ms |\n' \
    "$shown" "$loaded" "$restored"
