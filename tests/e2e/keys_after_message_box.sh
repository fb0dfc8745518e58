#!/usr/bin/env bash
# After a message box the keys belong to the catalog window again, with no
# window manager to make it active: End selects the last row, Alt+F opens the
# File menu. Judged by the file the program writes. Nothing here gives the
# main window the focus after a box.
# Usage: keys_after_message_box.sh <qorvelw> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import
export QT_QPA_PLATFORM=xcb

exe=$(readlink -f "$1")
shots=$(readlink -f "$2")
mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill $app_pid 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
app_pid=""

start_own_display

fail() { echo "FAIL: $*" >&2; import -window root "$shots/keys-failure.png" 2>/dev/null || true; exit 1; }

# Sixty entries, more than the window shows.
mkdir -p "$work/data" "$work/settings"
for i in $(seq -w 1 60); do printf 'FILE%s   TXT A01\r\n' "$i"; done >"$work/data/BIG.QRV"
printf 'A01 Tax papers\r\n' >"$work/data/BIG.MAP"
cd "$work/data"

SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" &
app_pid=$!
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
focus "$main"

keys F3
dlg=$(wait_window "^File Open$") || fail "File Open did not appear"
focus "$dlg"
xdotool type --delay 20 "$work/data/BIG.QRV"
keys Return
sleep 0.5
focus "$main"

# Find FILE10; Find again finds no further match and says so.
keys ctrl+f
dlg=$(wait_window "^Find file$") || fail "Find file did not appear"
focus "$dlg"
xdotool type --delay 30 "file10"
keys Return
sleep 0.3
focus "$main"
keys ctrl+a
box=$(wait_window "^QORVELW$") || fail "the notice of Find again did not appear"
focus "$box"
keys Return
gone "$box" || fail "the notice stayed"

# End selects the last row, which Delete then offers.
keys End
shot keys-01-end-after-notice
keys Delete
dlg=$(WAIT_TRIES=60 wait_window "^Delete$") || fail "Delete did not appear after the notice"
focus "$dlg"
keys Return
sleep 0.3
focus "$main"

# The close query answered Cancel; then Alt+F opens the File menu and A its Save as.
keys ctrl+F4
box=$(wait_window "^QORVELW$") || fail "the close query did not appear"
focus "$box"
keys Escape
gone "$box" || fail "the close query stayed"
keys alt+f a
dlg=$(WAIT_TRIES=60 wait_window "^File Save As$") || fail "Alt+F, A opened no Save as after the close query"
focus "$dlg"
xdotool key ctrl+a
xdotool type --delay 20 "$work/data/OUT.QRV"
keys Return
sleep 0.5
focus "$main"

keys alt+x
for _ in $(seq 100); do kill -0 $app_pid 2>/dev/null || break; sleep 0.05; done
kill -0 $app_pid 2>/dev/null && fail "program did not end on Alt+X"
wait $app_pid || fail "program ended with code $?"
app_pid=""

[ -f "$work/data/OUT.QRV" ] || fail "Save as wrote no OUT.QRV"
expected=$(for i in $(seq -w 1 59); do printf 'FILE%s   TXT A01\r\n' "$i"; done | od -An -c)
actual=$(od -An -c "$work/data/OUT.QRV")
[ "$actual" = "$expected" ] || fail "OUT.QRV is not the catalog without its last row: $(tr -d '\r' <"$work/data/OUT.QRV" | diff - <(seq -w 1 59 | sed 's/^/FILE/;s/$/   TXT A01/') | head -5)"

echo "e2e: keys after message boxes passed"
