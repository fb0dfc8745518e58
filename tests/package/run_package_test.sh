#!/usr/bin/env bash
# The Debian package as a user meets it: built by CPack, installed with apt,
# run under Xvfb by a user of its own who opens a catalog and leaves with
# Alt+X (the settings file must land in that user's config directory), then
# purged without a trace. Needs root: it installs a package and makes a user.
# Usage: run_package_test.sh <build-dir> <source-dir> <app-id> <shots-dir> <1 for a sanitizer build>
#        <version> <1 when qorvel is built>
set -euo pipefail

build=$(readlink -f "$1")
source=$(readlink -f "$2")
id=$3
shots=$(readlink -m "$4")
version=$6
with_cli=${7:-0}

skip() { echo "SKIP: $*" >&2; exit 77; }
[ "${5:-0}" != 1 ] || skip "a sanitizer build is not what a user installs; the package test runs on the plain build"
[ "$(id -u)" -eq 0 ] || skip "needs root (it installs the package and makes a throwaway user)"
. "$(dirname "$0")/../e2e/x_session.sh"
skip_without dpkg dpkg-deb apt-get cpack useradd userdel setpriv flock pkill lintian Xvfb xdotool dbus-run-session

# Other build trees of this machine may run this test too: one at a time.
lockdir=/run/lock
[ -d "$lockdir" ] || lockdir=/tmp
exec 9>"$lockdir/quorvel-package-test.lock"
flock -w 900 9 || skip "another package test holds the lock for too long"
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'ok installed'; then
  skip "a quorvel package is installed already; this test would replace it"
fi

work=$(mktemp -d)
chmod 755 "$work"
user=qrvpkg$$
app_pid=""
xvfb_pid=""
installed=no
apt_opts=(-y -q -o DPkg::Lock::Timeout=600 --no-install-recommends)
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  # Whatever the user still runs (the program, its bus) ends with the user.
  id "$user" >/dev/null 2>&1 && { pkill -KILL -u "$user" 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$installed" = yes ]; then DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_opts[@]}" quorvel >/dev/null 2>&1 || true; fi
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "$xvfb_pid" ] && import -window root "$shots/package-failure.png" 2>/dev/null
  exit 1
}
mkdir -p "$shots"

# Build and install.
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/pkg/quorvel_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies were not worked out from the binary"
# What Debian's own checker says of the package: no error and no warning,
# also among the pedantic tags (the remaining notes are printed).
lintian -EvIL +pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian"; }
grep -v '^N:' "$work/lintian.log" | grep -v 'root privileges' >&2 || true
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
dpkg-query -W -f='${Status}' quorvel | grep -q 'install ok installed' || fail "not installed"
files=$(dpkg -L quorvel)
# Both programs and their manual pages, compressed as Debian keeps them, are
# in the package (a machine that leaves out manual pages on unpacking still
# has them in the .deb).
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\.||')
expected=(/usr/bin/qorvelw /usr/libexec/quorvel/qorvelw /usr/share/man/man1/qorvelw.1.gz
          "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml")
[ "$with_cli" != 1 ] || expected+=(/usr/bin/qorvel /usr/share/man/man1/qorvel.1.gz)
for f in "${expected[@]}"; do grep -qx "$f" <<<"$contents" || fail "not in the package: $f"; done

# What the desktop learnt from the triggers.
if [ -f /usr/share/mime/globs2 ] && dpkg-query -W -f='${Status}' shared-mime-info 2>/dev/null | grep -q 'ok installed'; then
  grep -q '^[0-9]*:application/x-quorvel-catalog:\*\.qrv$' /usr/share/mime/globs2 || fail "the MIME database does not know catalogs"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q "application/x-quorvel-catalog=.*$id.desktop" /usr/share/applications/mimeinfo.cache \
    || fail "the desktop database does not open catalogs with the program"
fi
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "/usr/share/applications/$id.desktop" || fail "desktop-file-validate"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "appstreamcli validate"; fi

# A user of its own, with a catalog in the home directory.
useradd --create-home --user-group --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
uid=$(id -u "$user")
gid=$(id -g "$user")
cp "$source/examples/HOME.QRV" "$source/examples/HOME.MAP" "$home/"
mkdir -m 700 "$home/.runtime"  # goes with the user; Qt would make one in /tmp
chown "$user:$user" "$home/HOME.QRV" "$home/HOME.MAP" "$home/.runtime"
as_user() {
  setpriv --reuid="$uid" --regid="$gid" --init-groups -- \
    env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$home/.runtime" \
      ${QORVEL_TEST_RUN:+"QORVEL_TEST_RUN=$QORVEL_TEST_RUN"} "$@"
}

# No display needed to ask the version.
got=$(cd "$home" && as_user qorvelw --version) || fail "qorvelw --version"
[ "$got" = "qorvelw (Quorvel) $version" ] || fail "qorvelw --version said [$got]"
# qorvel on the PATH, on the user's copy of the example.
if [ "$with_cli" = 1 ]; then
  got=$(cd "$home" && as_user qorvel find --map c01 HOME.QRV) || fail "qorvel find"
  [ "$got" = "HOME.QRV:AUTOEXEC BAT C01 Old laptop disk, box in the attic" ] || fail "qorvel find said [$got]"
fi
# The manual pages as man shows them to the user.
if command -v man >/dev/null; then
  for page in qorvelw qorvel; do
    [ -f "/usr/share/man/man1/$page.1.gz" ] || continue
    text=$(as_user env MANWIDTH=80 man "$page" 2>&1) || fail "man $page: $text"
    grep -q "^NAME" <<<"$text" && grep -q "$page" <<<"$text" || fail "man $page shows [$text]"
  done
fi

# A display of our own, then the program on the catalog, as the desktop
# entry starts it, in a session bus of the user's own as a desktop has one.
start_own_display

cd "$home"
as_user DISPLAY="$display" QT_QPA_PLATFORM=xcb dbus-run-session -- qorvelw HOME.QRV &
app_pid=$!
main=""
for _ in $(seq 200); do
  main=$(xdotool search --onlyvisible --name '^Quorvel' 2>/dev/null | head -n1 || true)
  [ -n "$main" ] && break
  sleep 0.05
done
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.3
/usr/bin/import -window root "$shots/package-running.png" 2>/dev/null || true
title=$(xdotool getwindowname "$main")
case $title in *"[$home/HOME.QRV]"*) ;; *) fail "the catalog is not shown: title [$title]" ;; esac

xdotool key --clearmodifiers alt+x
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on Alt+X"
wait "$app_pid" || fail "the program ended with code $?"
app_pid=""

settings=$home/.config/quorvel/QORVELW.SET
[ -f "$settings" ] || fail "no settings file in $home/.config/quorvel"
[ "$(stat -c %U "$settings")" = "$user" ] || fail "the settings file is not the user's"
# The window it wrote down shows the catalog given on the command line.
grep -qa "$home/HOME.QRV" "$settings" || fail "the settings file does not name the catalog"
[ ! -e /usr/libexec/quorvel/QORVELW.SET ] || fail "a settings file beside the installed program"

# Removed without a trace.
installed=no
DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_opts[@]}" quorvel >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'installed'; then fail "still known to dpkg after purge"; fi
while IFS= read -r f; do
  [ -f "$f" ] || [ -L "$f" ] && fail "left after purge: $f"
done <<<"$files"
for d in /usr/libexec/quorvel /usr/share/doc/quorvel; do [ ! -e "$d" ] || fail "left after purge: $d"; done
if [ -f /usr/share/mime/globs2 ]; then
  ! grep -q 'application/x-quorvel-catalog' /usr/share/mime/globs2 || fail "the MIME database still knows catalogs"
fi
if [ -f /usr/share/applications/mimeinfo.cache ]; then
  ! grep -q "$id.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database still names the program"
fi

echo "PASS"
