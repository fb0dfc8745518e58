# Sourced by the end-to-end scripts: an X server of their own and the program's
# windows through xdotool.
#
# skip_without ends the script as skipped (CTest reads 77 so) when one of the
# tools it names is missing.
skip_without() {  # tools...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
  done
}

# start_own_display starts an Xvfb on a display number the server chooses
# itself, so that runs in parallel never take the same one, waits until it
# accepts clients, and sets DISPLAY and xvfb_pid (the caller stops it).
start_own_display() {  # [screen geometry]
  local geometry=${1:-1024x768x24} numbers log n try
  numbers=$(mktemp)
  log=$(mktemp)
  for try in 1 2 3; do
    : >"$numbers"
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$numbers" >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
      [ -s "$numbers" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    n=$(head -n1 "$numbers" | tr -dc 0-9)
    # A server that took a number may still end during its start (a loaded
    # machine): it counts once a client is served.
    if [ -n "$n" ]; then
      for _ in $(seq 100); do
        DISPLAY=:$n xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
      done
    fi
    echo "Xvfb did not start (try $try): $(tail -n3 "$log" | tr '\n' ' ')" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    n=""
  done
  rm -f "$numbers" "$log"
  [ -n "$n" ] || { echo "FAIL: Xvfb did not start" >&2; return 1; }
  display=:$n
  export DISPLAY=$display
}

# own_session_bus runs the calling script again under a session bus of its
# own, which ends with it: a program that finds no bus makes the toolkit start
# one through dbus-launch (where dbus-x11 is installed), a daemon that outlives
# the test, keeps a tracer of the program waiting and writes into HOME; and
# the bus of a desktop session the test was started in is not the test's to
# use. Without dbus-run-session the toolkit's bus is turned off instead.
# Call it first, before anything is started: own_session_bus "$@"
own_session_bus() {  # the script's arguments
  [ "${QORVEL_OWN_BUS:-}" = "$0" ] && return 0
  if command -v dbus-run-session >/dev/null; then
    export QORVEL_OWN_BUS=$0
    # As root the daemon cannot raise its file limit, and says so each time.
    exec dbus-run-session -- "$0" "$@" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
  fi
  export DBUS_SESSION_BUS_ADDRESS=disabled: QORVEL_OWN_BUS=$0
}

# The program's windows through xdotool.
wait_window() {  # title pattern: prints the id of the first shown window with it
  for _ in $(seq "${WAIT_TRIES:-200}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.2; }
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep "${KEY_DELAY:-0.15}"; done; }
shot() { sleep 0.4; /usr/bin/import -window root "$shots/$1.png" || echo "no screenshot $1" >&2; }
gone() {  # window id [tries, 100 by default]: waits until it is no longer shown
  for _ in $(seq "${2:-100}"); do xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0; sleep 0.05; done
  return 1
}
# A file's bytes against what they must be, shown as od shows them; the
# calling script's fail reports a difference.
bytes_are() {  # file printf-format what
  local expected actual
  expected=$(printf "$2" | od -An -c)
  actual=$(od -An -c "$1")
  [ "$actual" = "$expected" ] || fail "$3: $1 holds $actual"
}
