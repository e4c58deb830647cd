#!/usr/bin/env bash
# Runs an end-to-end check against the real program: a fresh home folder, an
# X server (Xvfb), a session bus with the accessibility bus, the program with
# its accessibility bridge on, then the check, which drives the window through
# the accessibility tree as an assistive tool would.
#   run_under_xvfb.sh PROGRAM CHECK.py
# Exits 77 (skipped) when the tools it needs are missing.
set -uo pipefail
program=$1
check=$2
for tool in Xvfb dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "skipped: python3-dbus is missing"; exit 77; }
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || { echo "skipped: at-spi2-core is missing"; exit 77; }

home=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-end-to-end-XXXXXX")
# Xvfb chooses a free display itself and writes its number once it accepts
# connections: checks run in parallel, and guessing a number races.
exec 3>"$home/display"
Xvfb -displayfd 3 -screen 0 1100x760x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
for ((tick = 0; tick < 300; tick++)); do
  [ -s "$home/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$home/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$home/display")"
mkdir -p "$home/.config/Quillmere"
printf '[General]\nshowsNotesView=true\n' > "$home/.config/Quillmere/Quillmere.conf"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export QUILLMERE_HOME=$home
unset XDG_DOCUMENTS_DIR

dbus-run-session -- bash -c '
  # The accessibility bus first, so the program finds it when it starts.
  /usr/bin/python3 -c "import dbus; dbus.SessionBus().get_object(\"org.a11y.Bus\", \"/org/a11y/bus\").GetAddress(dbus_interface=\"org.a11y.Bus\")" || exit 77
  # On the X server, whatever platform the caller set for its own tests.
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0" >"$HOME/program.log" 2>&1 &
  program=$!
  /usr/bin/python3 "$1"
  status=$?
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  exit $status' "$program" "$check" 2> >(grep -v -E "dbus-daemon|SpiRegistry" >&2)
