#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: on a display of its own
# (Xvfb), with a session bus and the accessibility bus, and Qt's accessibility
# switched on. Skips (exit 77) when a piece is missing.
# Usage: with_a11y_bus.sh <command> [arguments...]
set -uo pipefail

skip() { echo "SKIP: $*" >&2; exit 77; }
launcher=/usr/libexec/at-spi-bus-launcher

if [ -z "${QORVEL_A11Y_SESSION:-}" ]; then
  for tool in Xvfb dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  [ -x "$launcher" ] || skip "the accessibility bus (at-spi2-core) is not installed"
  # Each wait below allows half a minute: a loaded machine starts slowly.
  # A display of its own, far above those people use by hand. Two runs may
  # pick the same number at once; both then see its socket, but only one
  # server holds its lock (which names the server's process): the other
  # gives up and tries the next number.
  display=""
  xvfb_pid=""
  trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; wait 2>/dev/null' EXIT
  first=$((400 + $$ % 100))
  for n in $(seq "$first" 499) $(seq 400 "$first"); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 600); do
      kill -0 $xvfb_pid 2>/dev/null || break
      if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -dc 0-9 < /tmp/.X$n-lock 2>/dev/null)" = "$xvfb_pid" ]; then
        display=:$n
        break
      fi
      sleep 0.05
    done
    [ -n "$display" ] && break
    kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
    xvfb_pid=""
  done
  [ -n "$display" ] || skip "Xvfb did not start"
  export DISPLAY=$display QORVEL_A11Y_SESSION=1
  dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
  exit $?
fi

# Inside the session bus: the accessibility bus, as a desktop session starts it.
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
trap 'kill $launcher_pid 2>/dev/null; wait $launcher_pid 2>/dev/null' EXIT
up=""
for _ in $(seq 600); do
  # Asked without starting a second one through the bus's activation.
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
    up=1
    break
  fi
  sleep 0.05
done
[ -n "$up" ] || skip "the accessibility bus did not start"

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
