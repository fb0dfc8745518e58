#!/usr/bin/env bash
# Save asks before it writes over what it would lose: a catalog another
# program (qorvel add) changed since the window read it, and a catalog that was
# cut when read. The real program under Xvfb, judged by the file's bytes after
# each step. Usage: save_questions.sh <qorvelw> <qorvel> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import od
export QT_QPA_PLATFORM=xcb

exe=$(readlink -f "$1")
qorvel=$(readlink -f "$2")
shots=$(readlink -f "$3")
mkdir -p "$shots"
work=$(mktemp -d)
app_pid=""
xvfb_pid=""
trap 'kill $app_pid 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

start_own_display

fail() { echo "FAIL: $*" >&2; import -window root "$shots/questions-failure.png" 2>/dev/null || true; exit 1; }
# A box of the program's comes, is answered with a key, and goes.
answer_box() {  # key what
  local box
  box=$(wait_window "^QORVELW$") || fail "no question for $2"
  focus "$box"
  shot "questions-$2"
  keys "$1"
  gone "$box" || fail "the question for $2 stayed"
  focus "$main"
}
no_box() {  # what
  sleep 0.5
  ! xdotool search --onlyvisible --name "^QORVELW$" >/dev/null 2>&1 || fail "a box came for $1"
}

mkdir -p "$work/data" "$work/settings" "$work/DIR"
printf 'README   TXT A01\r\nAUTOEXEC BAT B12\r\n' >"$work/data/HOME.QRV"
: >"$work/DIR/LETTER.DOC"
: >"$work/DIR/PHOTO.JPG"
cd "$work/data"

SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" &
app_pid=$!
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
focus "$main"

open_catalog() {  # path
  keys F3
  local dlg
  dlg=$(wait_window "^File Open$") || fail "File Open did not appear"
  focus "$dlg"
  xdotool type --delay 20 "$1"
  keys Return
  sleep 0.5
  focus "$main"
}
add_entry() {  # name map
  keys Insert
  local dlg
  dlg=$(wait_window "^Add$") || fail "Add did not appear"
  focus "$dlg"
  xdotool type --delay 30 "$1"
  keys Tab
  xdotool type --delay 30 "$2"
  keys Return
  sleep 0.3
  focus "$main"
}

# 1. Open HOME.QRV, add an entry; meanwhile qorvel adds two of its own.
open_catalog "$work/data/HOME.QRV"
add_entry new.txt a01
"$qorvel" add --map B1 "$work/data/HOME.QRV" "$work/DIR" || fail "qorvel add failed"
qorvels='AUTOEXEC BAT B12\r\nLETTER   DOC B01\r\nPHOTO    JPG B01\r\nREADME   TXT A01\r\n'
bytes_are HOME.QRV "$qorvels" "after qorvel add"

# F2 asks; No writes nothing.
keys F2
answer_box n changed-no
bytes_are HOME.QRV "$qorvels" "after No to the changed file"
# F2 asks again; Yes writes the window's catalog.
keys F2
answer_box y changed-yes
bytes_are HOME.QRV 'AUTOEXEC BAT B12\r\nNEW      TXT A01\r\nREADME   TXT A01\r\n' "after Yes to the changed file"
# The file is the window's own now: F2 asks nothing.
add_entry other.txt a01
keys F2
no_box "a file the window wrote itself"
bytes_are HOME.QRV 'AUTOEXEC BAT B12\r\nNEW      TXT A01\r\nOTHER    TXT A01\r\nREADME   TXT A01\r\n' "after a plain save"

# 2. A catalog of 16385 entries is cut when read to 16380.
for i in $(seq 100000 116384); do printf 'F%s      A01\r\n' "$i"; done >"$work/data/BIG.QRV"
cp "$work/data/BIG.QRV" "$work/big-before"
open_catalog "$work/data/BIG.QRV"
answer_box Return too-many-entries
# A change (the first entry deleted), then F2: the question's default is No.
keys Home Delete
dlg=$(wait_window "^Delete$") || fail "Delete did not appear"
focus "$dlg"
keys Return
sleep 0.3
focus "$main"
keys F2
answer_box Return cut-default
cmp -s "$work/big-before" BIG.QRV || fail "Enter on the cut question changed BIG.QRV"
keys F2
answer_box y cut-yes
[ "$(head -c 36 BIG.QRV | od -An -c)" = "$(printf 'F100001      A01\r\nF100002      A01\r\n' | od -An -c)" ] ||
  fail "Yes wrote another start of BIG.QRV"
lines=$(tr -cd '\r' <BIG.QRV | wc -c)
[ "$lines" -eq 16379 ] || fail "BIG.QRV has $lines lines after Yes, not 16379"
[ "$(tail -c 18 BIG.QRV | od -An -c)" = "$(printf 'F116379      A01\r\n' | od -An -c)" ] || fail "BIG.QRV ends otherwise"

keys alt+x
for _ in $(seq 100); do kill -0 $app_pid 2>/dev/null || break; sleep 0.05; done
kill -0 $app_pid 2>/dev/null && fail "program did not end on Alt+X"
wait $app_pid || fail "program ended with code $?"
app_pid=""
echo "e2e save questions: passed"
