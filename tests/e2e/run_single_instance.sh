#!/usr/bin/env bash
# One program per settings file, on the real binary under Xvfb: later starts
# hand their catalogs to the running program and end with 0; a name shown
# already is activated, a name given twice opens once; a socket left by a
# killed program stops nothing; names wait while a modal box is open; a
# directory is refused; --new-instance starts a program of its own.
# Usage: run_single_instance.sh <qorvelw> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import
export QT_QPA_PLATFORM=xcb

exe=$(readlink -f "$1")
shots=$(readlink -m "$2")
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
xvfb_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$shots/single-instance-failure.png" 2>/dev/null || true; exit 1; }

start_own_display

mkdir -p "$work/data/sub" "$work/settings" "$work/runtime" "$work/elsewhere"
chmod 700 "$work/runtime"
printf 'README   TXT A01\r\n' >"$work/data/A.QRV"
printf 'AAA      TXT A01\r\n' >"$work/data/B.QRV"
printf 'CCC      TXT A01\r\n' >"$work/data/C.QRV"
settings=$work/settings/QORVELW.SET
# Through env, so that a start in the background is the program's own process.
run() { env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" "$@"; }
mains() { xdotool search --onlyvisible --name "^Quorvel( - .*)?$" 2>/dev/null | sort -u || true; }
title() { xdotool getwindowname "$1" 2>/dev/null || true; }
wait_title() {  # window pattern
  for _ in $(seq 200); do [[ $(title "$1") =~ $2 ]] && return 0; sleep 0.05; done
  return 1
}
count() { grep -aoF -- "$1" "$settings" | wc -l; }
ended() {  # pid: waits until it ended, then gives its exit code
  local rc=0
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$1" 2>/dev/null && return 255
  wait "$1" || rc=$?
  return $rc
}
end_program() {  # main window, pid
  echo "ending $2 through window $1" >&2
  focus "$1"
  keys alt+x
  local rc=0
  ended "$2" || rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with $rc"
}

# A running program, started without names in a directory of its own.
cd "$work/elsewhere"
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" &
first=$!
cd "$work"
pids+=("$first")
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
focus "$main"
[ -S "$(ls -d "$work"/runtime/quorvel-* | grep -v '\.lock$' | head -n1)" ] || fail "no socket in the runtime directory"
sock=$(ls -d "$work"/runtime/quorvel-* | grep -v '\.lock$' | head -n1)
[ "$(stat -c %a "$sock")" = 700 ] || [ "$(stat -c %a "$sock")" = 600 ] || fail "the socket is open to others: $(stat -c %a "$sock")"

# From a second shell: two names relative to its own directory, one given twice.
rc=0
(cd "$work/data" && run A.QRV A.QRV sub/../B.QRV) || rc=$?
[ "$rc" -eq 0 ] || fail "the start that handed A and B ended with $rc"
wait_title "$main" 'B\.QRV\]$' || fail "B is not the active window: $(title "$main")"
# Once more A, by another spelling: the window showing it comes to the front.
rc=0
(cd "$work/elsewhere" && run ../data/./A.QRV) || rc=$?
[ "$rc" -eq 0 ] || fail "the start that handed A again ended with $rc"
wait_title "$main" '/data/A\.QRV\]$' || fail "A is not the active window: $(title "$main")"
[ "$(mains | wc -l)" -eq 1 ] || fail "more than one main window: $(mains | wc -l)"
# Started by a desktop on X11, with its launch's id: the running program's
# window answers that launch.
if command -v xprop >/dev/null; then
  rc=0
  DESKTOP_STARTUP_ID=quorvel-test-7_TIME4242 run "$work/data/B.QRV" || rc=$?
  [ "$rc" -eq 0 ] || fail "the start with a launch id ended with $rc"
  wait_title "$main" '/data/B\.QRV\]$' || fail "B is not the active window: $(title "$main")"
  [[ $(xprop -id "$main" _NET_STARTUP_ID) == *'"quorvel-test-7_TIME4242"'* ]] \
    || fail "the window does not name the launch: $(xprop -id "$main" _NET_STARTUP_ID)"
  (cd "$work/elsewhere" && run ../data/A.QRV) || fail "A again"
  wait_title "$main" '/data/A\.QRV\]$' || fail "A is not the active window: $(title "$main")"
fi
[ ! -e "$settings" ] || fail "the settings file was written before the program ended"
/usr/bin/import -window root "$shots/single-instance-handed.png" 2>/dev/null || true

# A directory given: a message in the running program, no window; the
# start waits for it and ends with 0.
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" "$work/data/sub" &
dir_start=$!
pids+=("$dir_start")
box=$(wait_window "^QORVELW$") || fail "no message for a directory"
focus "$box"
keys Return
rc=0
ended "$dir_start" || rc=$?
[ "$rc" -eq 0 ] || fail "the start with a directory ended with $rc"
wait_title "$main" '/data/A\.QRV\]$' || fail "a directory changed the active window: $(title "$main")"

# A modal box open while a name comes: the name waits until it closes, and
# the start that gave it waits with it.
focus "$main"
keys F1
box=$(wait_window "^QORVELW$") || fail "the Info box did not appear"
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" "$work/data/C.QRV" &
waiting=$!
pids+=("$waiting")
sleep 1
kill -0 "$waiting" 2>/dev/null || fail "the start with C ended while the box was open"
[[ $(title "$main") =~ /data/A\.QRV\]$ ]] || fail "C opened behind the modal box: $(title "$main")"
focus "$box"
keys Return
rc=0
ended "$waiting" || rc=$?
[ "$rc" -eq 0 ] || fail "the start with C ended with $rc"
wait_title "$main" '/data/C\.QRV\]$' || fail "C did not open after the box closed: $(title "$main")"

end_program "$main" "$first"
[ -s "$settings" ] || fail "no settings file after the end"
a=$(count "$work/data/A.QRV")
b=$(count "$work/data/B.QRV")
c=$(count "$work/data/C.QRV")
[ "$a" -ge 1 ] && [ "$a" -eq "$b" ] && [ "$c" -eq "$b" ] || fail "A, B and C are not in one window each: $a $b $c"
[ "$(count "$work/data/sub")" -eq 0 ] || fail "the directory got a window"
[ ! -e "$sock" ] || fail "the socket stayed after the end"

# A killed program leaves its socket; the next start works all the same.
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" &
killed=$!
pids+=("$killed")
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear (before the kill)"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
[ -S "$sock" ] || fail "the killed program left no socket: the case is not shown"
for _ in $(seq 100); do [ -z "$(mains)" ] && break; sleep 0.05; done
[ -z "$(mains)" ] || fail "the killed program's window stayed"
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" "$work/data/B.QRV" &
second=$!
pids+=("$second")
main=$(wait_window "^Quorvel( - .*)?$") || fail "no main window after a killed program"
wait_title "$main" '/data/B\.QRV\]$' || fail "the start after the kill did not open B: $(title "$main")"
kill -0 "$second" 2>/dev/null || fail "the start after the kill ended"

# --new-instance: a program of its own beside the running one.
env SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$exe" --new-instance "$work/data/C.QRV" &
third=$!
pids+=("$third")
for _ in $(seq 200); do [ "$(mains | wc -l)" -eq 2 ] && break; sleep 0.05; done
[ "$(mains | wc -l)" -eq 2 ] || fail "--new-instance did not start a program of its own"
/usr/bin/import -window root "$shots/single-instance-new-instance.png" 2>/dev/null || true
other=$(xdotool search --all --onlyvisible --pid "$third" --name "^Quorvel" | head -n1)
[ -n "$other" ] || fail "no main window of the --new-instance program"
end_program "$other" "$third"
# The names of a later start still go to the first program.
rc=0
run "$work/data/A.QRV" || rc=$?
[ "$rc" -eq 0 ] || fail "a start after --new-instance ended with $rc"
wait_title "$main" '/data/A\.QRV\]$' || fail "A did not go to the running program: $(title "$main")"
end_program "$main" "$second"
echo "PASS"
