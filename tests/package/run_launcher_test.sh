#!/usr/bin/env bash
# The installed launcher with the real program, under Xvfb: the settings
# directory is made only when the program runs, private to the user, also by
# six first starts at once (one program, no warning); where it cannot be
# made the program says so once and its settings do not land beside it.
# Usage: run_launcher_test.sh <build-dir> <shots-dir>
set -euo pipefail

. "$(dirname "$0")/../e2e/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import

build=$(readlink -f "$1")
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
fail() { echo "FAIL: $*" >&2; import -window root "$shots/launcher-failure.png" 2>/dev/null || true; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
launcher=$prefix/bin/qorvelw
own_dir=$prefix/libexec/quorvel
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
# A user of its own each time: nothing of the caller's environment.
as_user() {  # home, then env assignments and arguments
  local home=$1; shift
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" \
    ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} "$@"
}

# --help, --version, a wrong option and no display: the program does not
# run, and no directory is made.
home=$work/quiet
mkdir -p "$home"
as_user "$home" "$launcher" --help >/dev/null || fail "--help"
as_user "$home" "$launcher" --version >/dev/null || fail "--version"
rc=0; as_user "$home" "$launcher" --bogus >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "--bogus ended with $rc"
rc=0; err=$(as_user "$home" "$launcher" 2>&1) || rc=$?
[ "$rc" -eq 1 ] && [ "$err" = "qorvelw: cannot open the display (DISPLAY is not set); it needs a graphical session" ] \
  || fail "no display: $rc [$err]"
[ -z "$(ls -A "$home")" ] || fail "a start that did not run made: $(cd "$home" && find .)"

start_own_display
export QT_QPA_PLATFORM=xcb
# What a program wrote on stderr, without a sanitized build's summary of the
# leak suppressions it used.
said() { grep -hv -e '^-*$' -e '^Suppressions used:' -e '^ *count *bytes template' -e '^ *[0-9][0-9]* *[0-9][0-9]* ' "$@" || true; }
mains() { xdotool search --onlyvisible --name "^Quorvel( - .*)?$" 2>/dev/null | sort -u || true; }
ended() {  # pid: waits until it ended; its exit code
  local rc=0
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$1" 2>/dev/null && return 255
  wait "$1" || rc=$?
  return $rc
}

# Six first starts at once: one program, five hand over and end with 0, and
# none of them warns.
home=$work/six
mkdir -p "$home"
six=()
for i in 1 2 3 4 5 6; do
  as_user "$home" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$launcher" 2>"$work/err$i" &
  six+=($!)
  pids+=($!)
done
main=$(wait_window "^Quorvel( - .*)?$") || fail "no main window of six starts"
running=""
for i in 0 1 2 3 4 5; do
  p=${six[$i]}
  if rc=0 && ended "$p"; then :; else rc=$?; fi
  if [ "$rc" -eq 255 ]; then
    [ -z "$running" ] || fail "two of six starts run on"
    running=$p
  else
    [ "$rc" -eq 0 ] || fail "start $((i + 1)) of six ended with $rc: $(cat "$work/err$((i + 1))")"
  fi
done
[ -n "$running" ] || fail "none of six starts runs"
[ "$(mains | wc -l)" -eq 1 ] || fail "six starts gave $(mains | wc -l) main windows"
said "$work"/err? >"$work/errs"
[ ! -s "$work/errs" ] || fail "six starts printed: $(cat "$work/errs")"
[ "$(stat -c %a "$home/.config/quorvel")" = 700 ] || fail "the settings directory is not private"
focus "$main"
keys alt+x
rc=0; ended "$running" || rc=$?
[ "$rc" -eq 0 ] || fail "the program of six starts ended with $rc: $(cat "$work"/err?)"
[ -s "$home/.config/quorvel/QORVELW.SET" ] || fail "no settings file in the directory the launcher chose"

# XDG_CONFIG_HOME names a file: one line says so, and the settings are not
# written beside the program (where root could write them) but reported.
home=$work/file
mkdir -p "$home"
: >"$home/not-a-dir"
as_user "$home" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$home/not-a-dir" "$launcher" 2>"$work/err" &
app=$!
pids+=("$app")
main=$(wait_window "^Quorvel( - .*)?$") || fail "no main window with XDG_CONFIG_HOME a file"
focus "$main"
keys alt+x
box=$(wait_window "^QORVELW$") || fail "no report that the settings cannot be saved"
focus "$box"
keys Return
rc=0; ended "$app" || rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc"
expected="qorvelw: cannot make $home/not-a-dir/quorvel; the open windows will not be remembered"
[ "$(said "$work/err")" = "$expected" ] || fail "the warning: [$(cat "$work/err")]"
[ ! -e "$own_dir/QORVELW.SET" ] || fail "the settings were written beside the program"
echo "PASS"
