#!/usr/bin/env bash
# End to end, as a new user would: the real program under Xvfb, driven by real
# key presses, judged by the files it writes. Usage: run_e2e.sh <qorvelw> <shots-dir>
set -euo pipefail

# Without the tools there is nothing to drive: skip (CTest reads 77 as skipped).
. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import
# The real program talks to the X server, whatever platform the caller chose.
export QT_QPA_PLATFORM=xcb

exe=$(readlink -f "$1")
shots=$(readlink -f "$2")
mkdir -p "$shots"
work=$(mktemp -d)
trace_dir=$(mktemp -d)
# The program is app_pid, or under strace that one's child.
stop_all() {
  if [ -n "$app_pid" ]; then
    command -v pgrep >/dev/null && kill $(pgrep -P "$app_pid") 2>/dev/null || true
    kill "$app_pid" 2>/dev/null || true
  fi
  kill $xvfb_pid 2>/dev/null || true
  rm -rf "$work" "$trace_dir"
}
trap stop_all EXIT
app_pid=""
xvfb_pid=""

# A display of our own.
start_own_display

fail() { echo "FAIL: $*" >&2; import -window root "$shots/failure.png" 2>/dev/null || true; exit 1; }

# A catalog with its map file, lines out of order and in mixed case.
mkdir -p "$work/data" "$work/settings"
printf 'README   TXT A01\r\nAUTOEXEC BAT B12\r\nconfig   sys A01\r\n' >"$work/data/BOOKS.QRV"
printf 'B12 Boot disks\r\nA01 Tax papers\r\n' >"$work/data/BOOKS.MAP"
cd "$work/data"

# The program writes nothing but the catalogs and its settings file. The first
# run goes under strace when it can trace (a sanitizer's leak check cannot run
# under a tracer, so it is off for that one run): every call that makes,
# writes, renames or removes a file must be in the data or the settings
# directory.
tracer=()
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  tracer=(strace -f -qq -y -o "$trace_dir/trace" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate)
else
  echo "note: strace is missing or cannot trace here; the written files are checked by listing only" >&2
fi
# Prints each successful call of the trace that changes a file outside the
# directories given.
writes_outside() {  # trace allowed-dir...
  awk -v allowed="${*:2}" -v cwd="$work/data" '
    BEGIN { n = split(allowed, ok, " ") }
    / = -1 / || !/^[0-9]+ +[a-z0-9]+\(/ { next }
    {
      call = $2; sub(/\(.*/, "", call)
      if ((call == "open" || call == "openat") && $0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_TMPFILE/) next
      rest = $0
      while (match(rest, /([0-9]+<[^>]*>, )?"[^"]*"/)) {
        arg = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        dir = cwd
        if (arg ~ /^[0-9]+</) { dir = arg; sub(/^[0-9]+</, "", dir); sub(/>, .*/, "", dir) }
        path = arg; sub(/^[^"]*"/, "", path); sub(/"$/, "", path)
        if (path !~ /^\//) path = dir "/" path
        if (path ~ /^\/dev\// || path ~ /^\/proc\/self\/fd\//) continue
        good = 0
        for (i = 1; i <= n; ++i) if (path == ok[i] || index(path, ok[i] "/") == 1) good = 1
        if (!good) { print; break }
      }
    }' "$1"
}

start_program() {
  local runtime="$work/runtime"
  mkdir -p -m 0700 "$runtime"
  SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$runtime" "$@" "$exe" &
  app_pid=$!
  main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
  focus "$main"
}
end_program() {
  keys alt+x
  for _ in $(seq 100); do kill -0 $app_pid 2>/dev/null || break; sleep 0.05; done
  kill -0 $app_pid 2>/dev/null && fail "program did not end on Alt+X"
  wait $app_pid || fail "program ended with code $?"
  app_pid=""
}

if [ ${#tracer[@]} -gt 0 ]; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" start_program "${tracer[@]}"
else
  start_program
fi
shot 01-first-start

# Presses keys until a window titled pattern shows, a few tries (a busy
# machine may swallow a menu's first key).
open_dialog() {  # pattern keys...
  local pattern=$1; shift
  for _ in 1 2 3; do
    keys "$@"
    if dlg=$(WAIT_TRIES=60 wait_window "$pattern"); then echo "$dlg"; return 0; fi
    xdotool key Escape; sleep 0.3; focus "$main"
  done
  return 1
}

# Opens a catalog by typing its path into the file dialog.
open_catalog() {  # path
  dlg=$(open_dialog "^File Open$" F3) || fail "File Open did not appear"
  focus "$dlg"
  xdotool type --delay 20 "$1"
  keys Return
  sleep 0.5
  focus "$main"
}

open_catalog "$work/data/BOOKS.QRV"
shot 02-opened
keys ctrl+m
shot 03-map-order
keys ctrl+n

# Save as a new file through the real dialog (File menu, Save as).
dlg=$(open_dialog "^File Save As$" alt+f a) || fail "File Save As did not appear"
focus "$dlg"
xdotool key ctrl+a
xdotool type --delay 20 "$work/data/COPY.QRV"
keys Return
sleep 0.5
focus "$main"
shot 04-saved-as

cp "$work/data/COPY.QRV" "$work/saved-as.QRV" 2>/dev/null || fail "Save as wrote no COPY.QRV"

# Edit through the dialogs: add an entry, find one, change it, delete the first.
dlg=$(open_dialog "^Add$" Insert) || fail "Add did not appear"
focus "$dlg"
xdotool type --delay 30 "new.txt"
keys Tab
xdotool type --delay 30 "b12"
keys Return
sleep 0.3
focus "$main"
dlg=$(open_dialog "^Find file$" ctrl+f) || fail "Find file did not appear"
focus "$dlg"
xdotool type --delay 30 "read"
keys Return
sleep 0.3
focus "$main"
dlg=$(open_dialog "^Change$" Return) || fail "Change did not appear"
focus "$dlg"
keys ctrl+a
xdotool type --delay 30 "readme.doc"
keys Return
sleep 0.3
focus "$main"
shot 05-edited
keys Home
dlg=$(open_dialog "^Delete$" Delete) || fail "Delete did not appear"
focus "$dlg"
keys Return
sleep 0.3
focus "$main"

# Closing the changed catalog asks first; Yes saves it.
keys ctrl+F4
box=$(wait_window "^QORVELW$") || fail "the close query did not appear"
focus "$box"
shot 06-close-query
keys Return
sleep 0.5
focus "$main"

end_program

expected=$(printf 'AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nconfig   sys A01\r\n' | od -An -c)
actual=$(od -An -c "$work/saved-as.QRV")
[ "$actual" = "$expected" ] || fail "Save as wrote: $actual"
expected=$(printf 'NEW      TXT B12\r\nREADME   DOC A01\r\nconfig   sys A01\r\n' | od -An -c)
actual=$(od -An -c "$work/data/COPY.QRV")
[ "$actual" = "$expected" ] || fail "the edited COPY.QRV differs: $actual"
cmp -s <(printf 'README   TXT A01\r\nAUTOEXEC BAT B12\r\nconfig   sys A01\r\n') "$work/data/BOOKS.QRV" || fail "BOOKS.QRV changed"

# The settings carry the open windows to the next start. This run ended with
# none open; the next opens one and leaves it open.
[ -f "$work/settings/QORVELW.SET" ] || fail "no settings file was written"
if [ ${#tracer[@]} -gt 0 ]; then
  # The runtime directory holds the socket that later starts hand their
  # catalogs to, and its lock (checked below).
  outside=$(writes_outside "$trace_dir/trace" "$work/data" "$work/settings" "$work/runtime")
  [ -z "$outside" ] || fail "the program changed files elsewhere: $outside"
fi
# Of the socket only its lock stays, empty, for the next start to take.
left=$(ls -A "$work/runtime" | grep -vxE 'quorvel-[0-9a-f]{16}\.lock' || true)
[ -z "$left" ] || fail "left in the runtime directory: $left"
# Nothing else appeared in the home directory (the toolkit's own state files).
others=$(cd "$work" && find . -mindepth 1 -not -path './data' -not -path './data/*' -not -path './settings' \
  -not -path './settings/*' -not -path './runtime' -not -path './runtime/*' -not -name 'saved-as.QRV')
[ -z "$others" ] || fail "files appeared in the home directory: $others"
others=$(cd "$work/data" && ls -A | grep -vxE 'BOOKS\.(QRV|MAP)|COPY\.QRV' || true)
[ -z "$others" ] || fail "files appeared beside the catalogs: $others"
start_program
open_catalog "$work/data/BOOKS.QRV"
end_program
cp "$work/settings/QORVELW.SET" "$work/first.SET"
grep -q "$work/data/BOOKS.QRV" "$work/first.SET" || fail "the settings do not name BOOKS.QRV"

# Started again, the window comes back as it was, and is written back the same.
start_program
sleep 0.5
shot 07-restored
end_program
cmp -s "$work/first.SET" "$work/settings/QORVELW.SET" || fail "the settings changed from one run to the next"

echo "e2e: 1 passed, 0 failed"
