#!/usr/bin/env bash
# Quillmere beside other editors, measured the same way from the screen of one Xvfb in one run:
#
#   bench/text_editor/ui/compare_with_peers.sh [BUILD_DIR] [ROUNDS] [text|notes|all]
#
# text: the text editor beside FeatherPad and Kate on large JSON and JavaScript files, with Quillmere's own
# restore and start figures. notes: the notes window on a 10 MiB note beside Qt's QTextEdit::setMarkdown (a tiny
# probe), ghostwriter and ReText. Both unless given.
#
# BUILD_DIR holds the benchmarks (a Release build with the X11 and XTest headers installed, for screen_probe).
# The programs take turns: every round measures each of them once per figure, in an order that changes from round
# to round, so a machine that gets busier or quieter meanwhile weighs on all of them alike. Each figure is the
# median of ROUNDS runs (3 unless given) with its spread (lowest to highest) in brackets; every run starts the
# program afresh with an empty home folder. Memory is the peak resident memory once the program went idle after
# its first paint (the text whole). Prints Markdown tables. The peers are Debian packages (`featherpad`, `kate`,
# `ghostwriter`, `retext`): the script installs those missing when it may (root or sudo), and leaves out any it
# cannot. PEER_IDLE_LIMIT (seconds, 600 unless set) bounds how long a peer may take to go idle with many files.
set -uo pipefail
idle_limit=${PEER_IDLE_LIMIT:-600}

build=${1:-build}
rounds=${2:-3}
parts=${3:-all}
ui="$build/bench/text_editor/ui"
probe="$ui/screen_probe"
harness="$ui/bench_text_editor_open_harness"
fixture="$ui/bench_text_editor_fixture"
notes_harness="$build/bench/notes/ui/bench_notes_window_harness"
qt_probe="$build/bench/notes/ui/bench_qt_markdown_probe"
note_writer="$build/bench/notes/markdown/bench_note_fixture_writer"
tools=("$probe")
[ "$parts" != notes ] && tools+=("$harness" "$fixture" "$ui/bench_session_restore" "$ui/bench_text_editor_session_harness")
[ "$parts" != text ] && tools+=("$notes_harness" "$qt_probe" "$note_writer")
for tool in "${tools[@]}"; do
    [ -x "$tool" ] || { echo "missing $tool: build the benchmarks first" >&2; exit 2; }
done
probe=$(realpath "$probe"); ui=$(realpath "$ui")
harness=$(realpath -q "$harness"); notes_harness=$(realpath -q "$notes_harness"); qt_probe=$(realpath -q "$qt_probe")

# The peers, installed here when missing (never a dependency of the project).
install_peers() { # package...
    local missing=() sudo=""
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
    echo "Installing ${missing[*]}..." >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
        echo "could not install ${missing[*]}; left out" >&2
}

work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
bus=
cleanup() {
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for ((tick = 0; tick < 100; tick++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n 1 "$work/display")"
# One session bus for all of them, as on a desktop: without one some programs wait on D-Bus before they show.
if command -v dbus-daemon >/dev/null; then
    bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus_info")
    bus=$(tail -n 1 <<<"$bus_info")
fi
# ghostwriter's preview (QtWebEngine) refuses to start as root inside its sandbox.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

fresh_home() {
    export HOME="$work/home-$1"
    rm -rf "$HOME"
    mkdir -p "$HOME"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
}

# Each figure gathers one value a round, "ms" or "ms MiB", or a word when the program failed.
declare -A values
record() { values[$1]+="$2"$'\n'; }
# "median [lowest–highest]" of a column of numbers.
summary_of() { # column
    sort -n | awk -v column="$1" '{ a[NR] = $column } END {
        if (NR == 0) { print "-"; exit }
        if (NR == 1) { print a[1]; exit }
        printf "%s [%s–%s]", a[int((NR + 1) / 2)], a[1], a[NR] }'
}
# A figure's cell: "ms / MiB" medians with spreads, or the word most runs gave.
cell() { # key
    local all numbers
    all=${values[$1]:-}
    [ -z "$all" ] && { echo "-"; return; }
    numbers=$(grep -E '^[0-9.]+( [0-9.]+)?$' <<<"$all")
    if [ "$(grep -c . <<<"$numbers")" -lt "$(grep -c . <<<"$all")" ] && [ "$(grep -c . <<<"$numbers")" -le $((rounds / 2)) ]; then
        grep -vE '^[0-9.]+( [0-9.]+)?$' <<<"$all" | grep . | sort | uniq -c | sort -rn | head -n 1 | sed -E 's/^ *[0-9]+ //'
        return
    fi
    local time memory
    time=$(sort -n -k1,1 <<<"$numbers" | summary_of 1)
    if awk 'NF == 2 { found = 1 } END { exit !found }' <<<"$numbers"; then
        memory=$(awk '{ print $2 }' <<<"$numbers" | summary_of 1)
        echo "$time ms / $memory MiB"
    else
        echo "$time ms"
    fi
}

# First paint, and peak memory once idle: "ms MiB".
first_paint() { # rect command...
    local rect=$1 out
    shift
    # shellcheck disable=SC2086
    out=$(timeout 300 "$probe" paint $rect -- "$@" 2>/dev/null | grep '^first paint')
    if [ -z "$out" ] || grep -q 'first paint: -1 ' <<<"$out"; then
        echo "no text in 120 s"
    else
        sed -E 's/first paint: ([0-9]+) ms.*peak memory: ([0-9]+) MiB/\1 \2/' <<<"$out"
    fi
}

# Keystrokes into a program already showing its text, the caret where it should be: the median ms.
keystrokes_into() { # pid text-rect count
    local out
    # shellcheck disable=SC2086
    out=$("$probe" type $2 "$3" 2>/dev/null)
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    if grep -q 'no change' <<<"$out" || [ -z "$out" ]; then
        echo "cannot edit"
    else
        sed -E 's/.*median ([0-9.]+) ms, p90.*/\1/' <<<"$out"
    fi
}

# Starts a program and waits for its text: its pid, or nothing when it showed none in 120 s.
start_showing() { # paint-rect command...
    local rect=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    # shellcheck disable=SC2086
    if ! "$probe" wait $rect 120 >/dev/null; then
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return
    fi
    echo "$pid"
}

# ---- The text editor beside FeatherPad and Kate ---------------------------------------------------------------

text_editors=(quillmere)
prepare_text() {
    install_peers featherpad kate
    command -v featherpad >/dev/null && text_editors+=(featherpad)
    command -v kate >/dev/null && text_editors+=(kate)
    "$fixture" json-line 10 "$work/line-10.json"
    "$fixture" json-line 100 "$work/line-100.json"
    "$fixture" javascript 10 "$work/code-10.js"
    "$fixture" javascript 9 "$work/code-9.js"
    "$fixture" json 100 "$work/records-100.json"
}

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

# Quillmere paints a long text before it holds all of it; the peers paint once they do. Time until the whole text
# is editable and the peak memory then: "ms MiB".
whole_text() { # file
    local log="$work/harness.log" line=
    fresh_home quillmere
    "$harness" "$1" >"$log" 2>/dev/null &
    local pid=$!
    for ((tick = 0; tick < 1200; tick++)); do
        line=$(grep '^editable' "$log") && break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -z "$line" ] && { echo "not whole in 120 s"; return; }
    sed -E 's/editable: ([0-9]+) ms.*peak memory so far: ([0-9]+) MiB/\1 \2/' <<<"$line"
}

# Keystrokes with the caret in the middle of the file: the median ms, or what the editor does instead.
text_keystrokes() { # editor file middle-line keys
    fresh_home "$1"
    local pid
    # shellcheck disable=SC2046
    pid=$(start_showing "$(paint_rect "$1")" $(command_for "$1" "$2" --caret-in-the-middle))
    [ -z "$pid" ] && { echo "no text in 120 s"; return; }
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
    keystrokes_into "$pid" "$(text_rect "$1")" "$4"
}

# Peers: N one-line files given at start, until the editor goes idle: "ms MiB".
open_many() { # editor count
    local folder="$work/many-$2"
    if [ ! -d "$folder" ]; then
        mkdir -p "$folder"
        for ((i = 0; i < $2; i++)); do echo "line of tab $i" >"$folder/tab$i.txt"; done
    fi
    fresh_home "$1"
    local out
    out=$(cd "$folder" && ls | sort -V | xargs "$probe" settle "$idle_limit" -- "$1" 2>/dev/null | grep 'idle after')
    if grep -q 'more than' <<<"$out"; then
        echo "not idle in $idle_limit s"
    else
        sed -E 's/idle after: ([0-9]+) ms, peak memory: ([0-9]+) MiB/\1 \2/' <<<"$out"
    fi
}

# The editors in this round's order: each round starts one further along.
in_turn() { # round editor...
    local round=$1
    shift
    local list=("$@") n=$#
    for ((k = 0; k < n; k++)); do echo "${list[$(((k + round) % n))]}"; done
}

measure_text_round() { # round
    local lines_code10 lines_code9 keys
    lines_code10=$(($(wc -l <"$work/code-10.js") / 2))
    lines_code9=$(($(wc -l <"$work/code-9.js") / 2))
    for file in line-10.json line-100.json code-10.js records-100.json; do
        for editor in $(in_turn "$1" "${text_editors[@]}"); do
            fresh_home "$editor"
            # shellcheck disable=SC2046
            record "$editor,paint,$file" "$(first_paint "$(paint_rect "$editor")" $(command_for "$editor" "$work/$file"))"
        done
    done
    record "quillmere,whole,line-100.json" "$(whole_text "$work/line-100.json")"
    record "quillmere,whole,records-100.json" "$(whole_text "$work/records-100.json")"
    for file in line-10.json line-100.json code-10.js code-9.js; do
        for editor in $(in_turn "$1" "${text_editors[@]}"); do
            # The peers make files with huge lines read-only: a few keys show it.
            keys=60
            [ "$editor" != quillmere ] && keys=4
            local line=1
            [ "$file" = code-10.js ] && line=$lines_code10
            [ "$file" = code-9.js ] && line=$lines_code9
            record "$editor,type,$file" "$(text_keystrokes "$editor" "$work/$file" "$line" "$keys")"
        done
    done
    for count in 1000 10000; do
        for editor in $(in_turn "$1" "${text_editors[@]}"); do
            [ "$editor" = quillmere ] && continue
            record "$editor,many,$count" "$(open_many "$editor" "$count")"
        done
    done
}

report_text() {
    local restore start shown loaded restored
    echo "  quillmere: session restore and start" >&2
    restore=$(QT_QPA_PLATFORM=offscreen "$ui/bench_session_restore" --benchmark_filter='BM_SessionRestore/(1000|10000)/' 2>/dev/null)
    values[quillmere,many,1000]="$(grep 'SessionRestore/1000/' <<<"$restore" | awk '{ print $2 }')"
    values[quillmere,many,10000]="$(grep 'SessionRestore/10000/' <<<"$restore" | awk '{ print $2 }')"
    fresh_home quillmere
    start=$(QT_QPA_PLATFORM=offscreen timeout 600 "$ui/bench_text_editor_session_harness" 200 2>/dev/null)
    shown=$(sed -nE 's/window shown: ([0-9]+) ms/\1/p' <<<"$start")
    loaded=$(sed -nE 's/session loaded, restore enabled: ([0-9]+) ms.*/\1/p' <<<"$start")
    restored=$(sed -nE 's/restore: ([0-9]+) ms.*/\1/p' <<<"$start")

    row() { # title key
        printf '| %s |' "$1"
        for editor in "${text_editors[@]}"; do printf ' %s |' "$(cell "$editor,$2")"; done
        printf '\n'
    }
    printf '\n| text editor, %s rounds |' "$rounds"
    for editor in "${text_editors[@]}"; do printf ' %s |' "$(name_of "$editor")"; done
    printf '\n|---|'
    for _ in "${text_editors[@]}"; do printf -- '---|'; done
    printf '\n'
    row "first paint / memory, 10 MiB one-line JSON" paint,line-10.json
    row "first paint / memory, 100 MiB one-line JSON" paint,line-100.json
    row "first paint / memory, 10 MiB JavaScript" paint,code-10.js
    row "first paint / memory, 100 MiB JSON, one record a line" paint,records-100.json
    row "whole text editable / peak memory so far, 100 MiB one-line JSON (Quillmere)" whole,line-100.json
    row "whole text editable / peak memory so far, 100 MiB JSON, one record a line (Quillmere)" whole,records-100.json
    row "keystroke (median of a run), middle of the 10 MiB line" type,line-10.json
    row "keystroke (median of a run), middle of the 100 MiB line" type,line-100.json
    row "keystroke (median of a run), middle of 10 MiB JavaScript" type,code-10.js
    row "keystroke (median of a run), middle of 9 MiB JavaScript" type,code-9.js
    row "1 000 tabs (Quillmere: Session Restore, once; peers: 1 000 files at start, until idle)" many,1000
    row "10 000 tabs (as above)" many,10000
    printf '| start with a 200 MB session file (Quillmere, once) | window shown %s ms; session read by %s ms; restore %s ms |\n' \
        "$shown" "$loaded" "$restored"
}

# ---- The notes window beside other Markdown editors ------------------------------------------------------------

note_programs=(quillmere qt)
prepare_notes() {
    install_peers ghostwriter retext
    command -v ghostwriter >/dev/null && note_programs+=(ghostwriter)
    command -v retext >/dev/null && note_programs+=(retext)
    "$note_writer" 10 "$work/note-10.md"
}

# Where each program shows the note's first lines (source or rendered), and where its caret's line is.
note_paint_rect() {
    case $1 in
    quillmere) echo "260 160 340 200" ;;
    qt) echo "20 20 400 200" ;;
    ghostwriter) echo "165 130 300 100" ;;
    retext) echo "180 150 400 200" ;;
    esac
}
note_text_rect() {
    case $1 in
    quillmere) echo "255 158 355 30" ;;
    qt) echo "0 0 900 60" ;;
    ghostwriter) echo "165 55 310 40" ;;
    retext) echo "168 142 900 22" ;;
    esac
}
note_command() { # program file
    case $1 in
    quillmere) echo "$notes_harness --hold $2" ;;
    qt) echo "$qt_probe $2" ;;
    *) echo "$1 $2" ;;
    esac
}

note_keystrokes() { # program file
    fresh_home "$1"
    local pid
    # shellcheck disable=SC2046
    pid=$(start_showing "$(note_paint_rect "$1")" $(note_command "$1" "$2"))
    [ -z "$pid" ] && { echo "no text in 120 s"; return; }
    sleep 3
    # The peers open with the caret at the start of the text already.
    keystrokes_into "$pid" "$(note_text_rect "$1")" 60
}

measure_notes_round() { # round
    for program in $(in_turn "$1" "${note_programs[@]}"); do
        fresh_home "$program"
        # shellcheck disable=SC2046
        record "$program,paint,note" "$(first_paint "$(note_paint_rect "$program")" $(note_command "$program" "$work/note-10.md"))"
    done
    for program in $(in_turn "$1" "${note_programs[@]}"); do
        record "$program,type,note" "$(note_keystrokes "$program" "$work/note-10.md")"
    done
}

report_notes() {
    printf '\n| 10 MiB note, %s rounds |' "$rounds"
    for program in "${note_programs[@]}"; do printf ' %s |' "$(name_of "$program")"; done
    printf '\n|---|'
    for _ in "${note_programs[@]}"; do printf -- '---|'; done
    printf '\n| first paint / memory once idle |'
    for program in "${note_programs[@]}"; do printf ' %s |' "$(cell "$program,paint,note")"; done
    printf '\n| keystroke at the start of the text (median of a run) |'
    for program in "${note_programs[@]}"; do printf ' %s |' "$(cell "$program,type,note")"; done
    printf '\n'
}

name_of() {
    case $1 in
    quillmere) echo Quillmere ;;
    qt) echo "QTextEdit::setMarkdown (Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null | cut -d+ -f1))" ;;
    retext) echo "ReText $(dpkg-query -W -f='${Version}' retext 2>/dev/null)" ;;
    featherpad) echo "FeatherPad $(dpkg-query -W -f='${Version}' featherpad 2>/dev/null)" ;;
    *) echo "${1^} $(dpkg-query -W -f='${Version}' "$1" 2>/dev/null)" ;;
    esac
}

[ "$parts" != notes ] && prepare_text
[ "$parts" != text ] && prepare_notes
for ((round = 0; round < rounds; round++)); do
    echo "Round $((round + 1)) of $rounds on $DISPLAY..." >&2
    [ "$parts" != notes ] && measure_text_round "$round"
    [ "$parts" != text ] && measure_notes_round "$round"
done
[ "$parts" != notes ] && report_text
[ "$parts" != text ] && report_notes
exit 0
