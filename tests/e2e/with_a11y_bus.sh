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
  for n in $(seq 141 190); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
  for _ in $(seq 200); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
  [ -e "/tmp/.X11-unix/X${display#:}" ] || skip "Xvfb did not start"
  export DISPLAY=$display QORVEL_A11Y_SESSION=1
  dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
  exit $?
fi

# Inside the session bus: the accessibility bus, as a desktop session starts it.
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
trap 'kill $launcher_pid 2>/dev/null; wait $launcher_pid 2>/dev/null' EXIT
up=""
for _ in $(seq 200); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    up=1
    break
  fi
  sleep 0.05
done
[ -n "$up" ] || skip "the accessibility bus did not start"

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
