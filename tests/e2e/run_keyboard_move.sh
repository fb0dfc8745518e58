#!/usr/bin/env bash
# A catalog window moved from the keyboard (Alt+Minus, Move, arrows, Enter):
# the Enter that ends the move is the system's and opens no Change; the next
# Enter is the table's again. The move itself shows in the settings file.
# Usage: run_keyboard_move.sh <qorvelw> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import
export QT_QPA_PLATFORM=xcb

exe=$(readlink -f "$1")
shots=$(readlink -m "$2")
mkdir -p "$shots"
work=$(mktemp -d)
app_pid=""
xvfb_pid=""
trap '[ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$shots/keyboard-move-failure.png" 2>/dev/null || true; exit 1; }

start_own_display
KEY_DELAY=0.3
mkdir -p "$work/data" "$work/settings" "$work/runtime"
chmod 700 "$work/runtime"
printf 'README   TXT A01\r\nBBB      TXT A01\r\n' >"$work/data/A.QRV"
cd "$work/data"
start() {
  env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" "$@" &
  app_pid=$!
  main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
  sleep 0.3
  focus "$main"
}
end() {
  focus "$main"
  keys alt+x
  for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && fail "program did not end on Alt+X"
  wait "$app_pid" || fail "program ended with code $?"
  app_pid=""
}
no_change() {  # what: no Change dialog shows
  sleep 0.5
  ! xdotool search --onlyvisible --name "^Change$" >/dev/null 2>&1 || fail "$1 opened Change"
}

# The window restored from the keyboard, its place kept.
start A.QRV
keys alt+minus Return
end
cp "$work/settings/QORVELW.SET" "$work/before.SET"

start
keys alt+minus m Right Right Right Down Return
no_change "the Enter that ended the move"
/usr/bin/import -window root "$shots/keyboard-move-moved.png" 2>/dev/null || true
keys Return
dlg=$(wait_window "^Change$") || fail "Enter after the move did not open Change"
focus "$dlg"
keys Escape
sleep 0.3
# Sizing ends the same way.
focus "$main"
keys alt+minus s Left Up Return
no_change "the Enter that ended the sizing"
end
! cmp -s "$work/before.SET" "$work/settings/QORVELW.SET" || fail "the window did not move"
echo "PASS"
