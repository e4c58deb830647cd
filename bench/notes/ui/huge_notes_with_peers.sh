#!/usr/bin/env bash
# Huge and pathological notes in one run under one Xvfb: Quillmere's figures from inside its real window
# (bench_notes_huge_notes_harness: first screen, whole note, longest main-thread stall, and Qt's
# QTextDocument::setMarkdown of the same text), then ghostwriter's and ReText's first paint of each note measured
# from the screen (screen_probe; Debian's `ghostwriter` and `retext`, installed for this only; a peer that is
# missing is left out).
#
#   bench/notes/ui/huge_notes_with_peers.sh [BUILD_DIR] [PROSE_MIB...]
#
# BUILD_DIR holds the benchmarks (a build with the X11 and XTest headers installed, for screen_probe); the prose
# notes are 10 MiB unless sizes are given. A peer gets PEER_LIMIT seconds per note (200 unless set).
set -uo pipefail
limit=${PEER_LIMIT:-200}

build=${1:-build}
shift || true
prose=("$@")
[ ${#prose[@]} -gt 0 ] || prose=(10)
harness="$build/bench/notes/ui/bench_notes_huge_notes_harness"
probe="$build/bench/text_editor/ui/screen_probe"
[ -x "$harness" ] || { echo "missing $harness: build the benchmarks first" >&2; exit 2; }

work=$(mktemp -d)
# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

"$harness" "${prose[@]}"

peers=()
for peer in ghostwriter retext; do
    command -v "$peer" >/dev/null && peers+=("$peer")
done
if [ ${#peers[@]} -eq 0 ] || [ ! -x "$probe" ]; then
    echo
    echo "ghostwriter and retext, or screen_probe, missing: no peer figures"
    exit 0
fi
"$harness" --write "$work/notes" "${prose[@]}"
echo
echo "| peer | note | first paint (from start, screen) |"
echo "|---|---|---|"
for note in "$work"/notes/*.md; do
    for peer in "${peers[@]}"; do
        # A home of its own for each start, so no earlier session or setting is read.
        peer_home=$(mktemp -d "$work/home-XXXXXX")
        HOME=$peer_home XDG_CONFIG_HOME=$peer_home/config XDG_DATA_HOME=$peer_home/data XDG_CACHE_HOME=$peer_home/cache \
            setsid "$probe" paint 170 150 280 200 -- "$peer" "$note" >"$work/probe.out" 2>/dev/null &
        group=$!
        # A peer that never paints, or ignores SIGTERM, is ended with its whole process group.
        (sleep "$limit"; kill -KILL -- "-$group" 2>/dev/null) &
        guard=$!
        wait "$group"
        kill "$guard" 2>/dev/null
        kill -KILL -- "-$group" 2>/dev/null
        result=$(sed -n 's/^first paint: //p' "$work/probe.out")
        case $result in
        -1*|"") result="none within ${limit} s" ;;
        esac
        echo "| $peer | $(basename "$note" .md) | $result |"
    done
done
