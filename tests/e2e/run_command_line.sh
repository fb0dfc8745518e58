#!/usr/bin/env bash
# The program's arguments, on the real binary.
#   run_command_line.sh <qorvelw> options   --help, --version and a wrong option, with no display
#   run_command_line.sh <qorvelw> open <shots-dir>
#                                           catalogs named at start under Xvfb, one of them with a
#                                           name that is not ASCII, before and after a settings file,
#                                           and names whose full paths have 79 and 80 characters
set -euo pipefail

exe=$(readlink -f "$1")
mode=$2
fail() { echo "FAIL: $*" >&2; [ -n "${shots:-}" ] && import -window root "$shots/command-line-failure.png" 2>/dev/null; exit 1; }

if [ "$mode" = options ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  ask() {  # args... ; sets rc, out, err
    rc=0
    # Nothing of the caller's environment but a sanitizer's options.
    env -i PATH=/usr/bin:/bin HOME="$work" ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
      ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
      "$exe" "$@" >"$work/out" 2>"$work/err" || rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
  }
  for help in --help -h; do
    ask "$help"
    [ "$rc" -eq 0 ] || fail "$help: exit $rc ($err)"
    case $out in "Usage: qorvelw [options] [CATALOG...]"*) ;; *) fail "$help: [$out]" ;; esac
    [ -z "$err" ] || fail "$help wrote to stderr: $err"
  done
  ask --version
  [ "$rc" -eq 0 ] && [ "$out" = "qorvelw (Quorvel) 1.6" ] && [ -z "$err" ] || fail "--version: $rc [$out] [$err]"
  ask --bogus A.QRV
  [ "$rc" -eq 2 ] || fail "--bogus: exit $rc"
  [ -z "$out" ] || fail "--bogus wrote to stdout"
  case $err in "qorvelw: Unknown option '--bogus'."*"Usage: qorvelw"*) ;; *) fail "--bogus: [$err]" ;; esac
  ask -bogus
  [ "$rc" -eq 2 ] || fail "-bogus: exit $rc"
  case $err in "qorvelw: Unknown option '-bogus'."*) ;; *) fail "-bogus: [$err]" ;; esac
  ask -style
  [ "$rc" -eq 2 ] || fail "-style without a value: exit $rc"
  case $err in "qorvelw: Missing value after '-style'."*) ;; *) fail "-style: [$err]" ;; esac
  # Without a display: one line, exit 1, the toolkit's options taken first.
  no_display="qorvelw: cannot open the display (DISPLAY is not set); it needs a graphical session"
  for args in "" "A.QRV" "-platform xcb -style Fusion -reverse A.QRV"; do
    # shellcheck disable=SC2086
    ask $args
    [ "$rc" -eq 1 ] && [ -z "$out" ] && [ "$err" = "$no_display" ] || fail "no display, [$args]: $rc [$out] [$err]"
  done
  rc=0
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY=:987 "$exe" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 1 ] && [ "$(cat "$work/err")" = "qorvelw: cannot open the display :987; it needs a graphical session" ] \
    || fail "a display that is not there: $rc [$(cat "$work/err")]"
  [ -z "$(ls -A "$work" | grep -v '^out$\|^err$')" ] || fail "a file was written: $(ls -A "$work")"
  echo "PASS"
  exit 0
fi

shots=$(readlink -m "$3")
. "$(dirname "$0")/x_session.sh"
own_session_bus "$@"
skip_without Xvfb xdotool import
export QT_QPA_PLATFORM=xcb
mkdir -p "$shots"
work=$(mktemp -d)
app_pid=""
xvfb_pid=""
trap '[ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

start_own_display

KEY_DELAY=0.2
start() {  # catalogs...
  SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" "$@" &
  app_pid=$!
  main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear"
  sleep 0.3
  focus "$main"
}
end() {
  keys alt+x
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && fail "program did not end on Alt+X"
  wait "$app_pid" || fail "program ended with code $?"
  app_pid=""
}
count() { grep -aoF -- "$1" "$work/settings/QORVELW.SET" | wc -l; }

mkdir -p "$work/data" "$work/settings"
other=$(printf 'caf\303\251 list.QRV')  # not ASCII, with a blank
printf 'README   TXT A01\r\nAUTOEXEC BAT B12\r\n' >"$work/data/BOOKS.QRV"
printf 'B12 Boot disks\r\nA01 Tax papers\r\n' >"$work/data/BOOKS.MAP"
printf 'AAA      TXT A01\r\nBBB      TXT A01\r\n' >"$work/data/$other"
cd "$work/data"

# First start, two names: no empty window, the last one active. Deleting its
# first entry and saving must change that very file.
start BOOKS.QRV "$other"
/usr/bin/import -window root "$shots/command-line-opened.png" 2>/dev/null || true
keys Home
keys Delete
dlg=$(wait_window "^Delete$") || fail "Delete did not appear"
focus "$dlg"
keys Return
sleep 0.3
focus "$main"
keys F2
sleep 0.3
end
cmp -s <(printf 'BBB      TXT A01\r\n') "$work/data/$other" || fail "the catalog with that name was not the one saved: $(od -c "$work/data/$other" | head -3)"
cmp -s <(printf 'README   TXT A01\r\nAUTOEXEC BAT B12\r\n') "$work/data/BOOKS.QRV" || fail "BOOKS.QRV changed"
[ "$(ls "$work/data" | wc -l)" -eq 3 ] || fail "other files appeared: $(ls "$work/data")"
per_window=$(count "$work/data/BOOKS.QRV")  # a window record may name its file more than once
[ "$per_window" -ge 1 ] && [ "$(count "$work/data/$other")" -eq "$per_window" ] || fail "the settings do not name both catalogs"
before=$(grep -aob -- "$work/data/BOOKS.QRV" "$work/settings/QORVELW.SET" | head -1 | cut -d: -f1)
after=$(grep -aob -- "$work/data/$other" "$work/settings/QORVELW.SET" | head -1 | cut -d: -f1)
[ "$before" -lt "$after" ] || fail "the windows are not in the order given"

# With a settings file: its windows come back first. A name that one of them
# shows already brings that window to the front instead of a second one on
# the same file; a new name comes after the restored ones.
printf 'NEW      TXT A01\r\n' >"$work/data/NEW.QRV"
start "$work/data/BOOKS.QRV" NEW.QRV BOOKS.QRV
/usr/bin/import -window root "$shots/command-line-after-settings.png" 2>/dev/null || true
title=$(xdotool getwindowname "$main")
case $title in *"/data/BOOKS.QRV]") ;; *) fail "the restored BOOKS.QRV is not the active window: [$title]" ;; esac
end
[ "$(count "$work/data/BOOKS.QRV")" -eq "$per_window" ] && [ "$(count "$work/data/$other")" -eq "$per_window" ] \
  && [ "$(count "$work/data/NEW.QRV")" -eq "$per_window" ] \
  || fail "restored and named windows: $(strings "$work/settings/QORVELW.SET")"
# The window named anew comes after the restored ones.
last_books=$(grep -aob -- "$work/data/BOOKS.QRV" "$work/settings/QORVELW.SET" | tail -1 | cut -d: -f1)
last_other=$(grep -aob -- "$work/data/$other" "$work/settings/QORVELW.SET" | tail -1 | cut -d: -f1)
first_new=$(grep -aob -- "$work/data/NEW.QRV" "$work/settings/QORVELW.SET" | head -1 | cut -d: -f1)
[ "$last_books" -lt "$first_new" ] && [ "$last_other" -lt "$first_new" ] || fail "the named window does not come after the restored ones"

# A directory on the command line: a message and no window for it; with
# nothing else to open, the first start is what it is without names.
rm -f "$work/settings/QORVELW.SET"
mkdir -p "$work/data/adir"
SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" adir &
app_pid=$!
box=$(wait_window "^QORVELW$") || fail "no message for a directory"
focus "$box"
keys Return
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear after the message"
sleep 0.3
focus "$main"
end
[ "$(count "$work/data/adir")" -eq 0 ] || fail "the directory got a window"
[ "$(count "no name")" -ge 1 ] || fail "no empty window after the refused name: $(strings "$work/settings/QORVELW.SET")"
# Qt's own options reach Qt: the main window takes the geometry asked, and
# -style and -reverse are taken with it; the catalog named after them opens.
rm -f "$work/settings/QORVELW.SET"
start -qwindowgeometry 500x400+10+20 -style Fusion -reverse "$work/data/BOOKS.QRV"
geometry=$(xdotool getwindowgeometry "$main")
case $geometry in *"Position: 10,20"*"Geometry: 500x400"*) ;; *) fail "-qwindowgeometry was not Qt's: $geometry" ;; esac
/usr/bin/import -window root "$shots/command-line-qt-options.png" 2>/dev/null || true
end
[ "$(count "$work/data/BOOKS.QRV")" -ge 1 ] || fail "the catalog after Qt's options did not open"
[ "$(count "Fusion")" -eq 0 ] && [ "$(count "reverse")" -eq 0 ] || fail "Qt's options were taken for catalogs"

# Names given relative to the working directory whose full paths have 79 and
# 80 characters: the first opens, the second is refused with a message before
# the main window shows. The settings then name the first whole, and neither
# the second nor the second cut to 79 characters.
rm -f "$work/settings/QORVELW.SET"
long79=$(printf 'n%.0s' $(seq $((79 - ${#work} - 10)))).QRV  # after "$work/data/", before ".QRV"
long80=n$long79
[ "${#work}" -lt 60 ] || fail "the temporary directory is too long for the length cases: $work"
[ $((${#work} + 6 + ${#long79})) -eq 79 ] || fail "the 79-character name has $((${#work} + 6 + ${#long79}))"
printf 'README   TXT A01\r\n' >"$work/data/$long79"
cp "$work/data/$long79" "$work/data/$long80"
SETTING="$work/settings" HOME="$work" XDG_RUNTIME_DIR="$work" "$exe" "$long79" "$long80" &
app_pid=$!
box=$(wait_window "^QORVELW$") || fail "no message for the name of 80 characters"
/usr/bin/import -window root "$shots/command-line-too-long.png" 2>/dev/null || true
focus "$box"
keys Return
main=$(wait_window "^Quorvel( - .*)?$") || fail "main window did not appear after the message"
sleep 0.3
focus "$main"
end
[ "$(count "$work/data/$long79")" -ge 1 ] || fail "the catalog of 79 characters was not opened: $(strings "$work/settings/QORVELW.SET")"
[ "$(count "$work/data/$long80")" -eq 0 ] || fail "the name of 80 characters was taken"
[ "$(count "$work/data/${long80%?}")" -eq 0 ] || fail "the name of 80 characters was stored cut"
echo "PASS"
