#!/usr/bin/env bash
# A read that never ends (/proc/self/pagemap reads as hundreds of GB) shows
# its progress window, whose Cancel (or Escape) stops it: the window keeps its
# catalog, name and mark, no message comes, and the program goes on. Judged by
# the file a Save writes afterwards. Usage: cancel_read.sh <qorvelw> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import od
export QT_QPA_PLATFORM=xcb
[ -r /proc/self/pagemap ] || { echo "SKIP: no /proc/self/pagemap" >&2; exit 77; }

exe=$(readlink -f "$1")
shots=$(readlink -f "$2")
mkdir -p "$shots"
work=$(mktemp -d)
app_pid=""
xvfb_pid=""
trap 'kill $app_pid 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

start_own_display

fail() { echo "FAIL: $*" >&2; import -window root "$shots/cancel-failure.png" 2>/dev/null || true; exit 1; }

mkdir -p "$work/data" "$work/settings"
printf 'README   TXT A01\r\n' >"$work/data/HOME.QRV"
# Under a catalog's name, as the Open dialog takes it (the reader's own
# pagemap, since /proc/self is the process that reads).
ln -s /proc/self/pagemap "$work/data/NEVER.QRV"
cd "$work/data"

SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" &
app_pid=$!
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
focus "$main"

open_path() {  # path
  keys F3
  local dlg
  dlg=$(wait_window "^File Open$") || fail "File Open did not appear"
  focus "$dlg"
  xdotool type --delay 20 "$1"
  keys Return
}

open_path "$work/data/HOME.QRV"
sleep 0.5
focus "$main"
keys Insert
dlg=$(wait_window "^Add$") || fail "Add did not appear"
focus "$dlg"
xdotool type --delay 30 "new.txt"
keys Tab
xdotool type --delay 30 "a01"
keys Return
sleep 0.3
focus "$main"

# Open the file that never ends; the close query first: No, not saved.
cancel_with() {  # key what
  keys F3
  local box progress dlg
  box=$(wait_window "^QORVELW$") || fail "the close query did not appear ($2)"
  focus "$box"
  keys n
  gone "$box" 200 || fail "the close query stayed ($2)"
  dlg=$(wait_window "^File Open$") || fail "File Open did not appear ($2)"
  focus "$dlg"
  xdotool type --delay 20 "$work/data/NEVER.QRV"
  keys Return
  progress=$(wait_window "^QORVELW$") || fail "no progress window for the read ($2)"
  focus "$progress"
  shot "cancel-$2"
  keys "$1"
  gone "$progress" 200 || fail "$2 did not stop the read"
  sleep 0.5
  ! xdotool search --onlyvisible --name "^QORVELW$" >/dev/null 2>&1 || fail "a box came after $2"
  focus "$main"
}
cancel_with Escape escape
bytes_are HOME.QRV 'README   TXT A01\r\n' "after Escape"
cancel_with space cancel-button
bytes_are HOME.QRV 'README   TXT A01\r\n' "after Cancel"

# The window still holds HOME.QRV with the added entry and its mark: F2 saves it there.
keys F2
sleep 0.5
bytes_are HOME.QRV 'NEW      TXT A01\r\nREADME   TXT A01\r\n' "after F2"

keys alt+x
for _ in $(seq 100); do kill -0 $app_pid 2>/dev/null || break; sleep 0.05; done
kill -0 $app_pid 2>/dev/null && fail "program did not end on Alt+X"
wait $app_pid || fail "program ended with code $?"
app_pid=""
grep -q "$work/data/HOME.QRV" "$work/settings/QORVELW.SET" || fail "the settings do not name HOME.QRV"
echo "e2e cancel read: passed"
