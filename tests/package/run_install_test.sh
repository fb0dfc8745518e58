#!/usr/bin/env bash
# `cmake --install` into an empty prefix: every file a desktop expects, valid
# by the desktop's own validators, and the launcher's choice of the settings
# directory. Usage: run_install_test.sh <build-dir> <app-id> <version> <1 when qorvel is built>
set -euo pipefail

build=$(readlink -f "$1")
id=$2
version=$3
with_cli=${4:-0}
for tool in desktop-file-validate appstreamcli update-mime-database groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps installs it)" >&2; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/qorvelw
  libexec/quorvel/qorvelw
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/icons/hicolor/scalable/mimetypes/application-x-quorvel-catalog.svg
  share/man/man1/qorvelw.1
  share/doc/quorvel/README.md
  share/doc/quorvel/copyright
  share/doc/quorvel/changelog.gz
  share/doc/quorvel/examples/HOME.QRV
  share/doc/quorvel/examples/HOME.MAP
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"
             "share/icons/hicolor/${size}x${size}/mimetypes/application-x-quorvel-catalog.png")
done
[ "$with_cli" != 1 ] || expected+=(bin/qorvel share/man/man1/qorvel.1 share/bash-completion/completions/qorvel
                                     share/zsh/vendor-completions/_qorvel share/fish/vendor_completions.d/qorvel.fish)
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
[ -x "$prefix/bin/qorvelw" ] && [ -x "$prefix/libexec/quorvel/qorvelw" ] || fail "the programs are not executable"
[ "$with_cli" != 1 ] || [ -x "$prefix/bin/qorvel" ] || fail "qorvel is not executable"
if command -v file >/dev/null; then
  for size in 16 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" || fail "icon $size is not $size pixels"
  done
fi

# qorvel runs as installed, with nothing of the build tree: on the example
# catalog it finds the entries of a map with their descriptions.
if [ "$with_cli" = 1 ]; then
  got=$(cd / && env -i PATH=/usr/bin:/bin "$prefix/bin/qorvel" --version) || fail "qorvel --version"
  [ "$got" = "qorvel $version" ] || fail "qorvel --version said [$got]"
  examples=$prefix/share/doc/quorvel/examples
  got=$(cd "$examples" && env -i PATH=/usr/bin:/bin "$prefix/bin/qorvel" find --map a01 HOME.QRV) \
    || fail "qorvel find on the installed example"
  expected_rows=$(printf 'HOME.QRV:LETTERS  DOC A01 Floppy box 1, study shelf\nHOME.QRV:README   TXT A01 Floppy box 1, study shelf')
  [ "$got" = "$expected_rows" ] || fail "qorvel find on the installed example said [$got]"
fi

# The validators, as a desktop and a software centre read the files.
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx 'Exec=qorvelw %F' "$prefix/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon line"

# The MIME package builds a database that knows catalogs by their extension.
out=$(update-mime-database "$prefix/share/mime" 2>&1) || fail "update-mime-database: $out"
grep -qi '^[0-9]*:application/x-quorvel-catalog:\*\.qrv$' "$prefix/share/mime/globs2" || fail "no glob for *.qrv"
grep -q 'application/x-quorvel-catalog' "$prefix/share/mime/icons" "$prefix/share/mime/generic-icons" 2>/dev/null \
  || grep -q 'application-x-quorvel-catalog' "$prefix/share/mime/icons" || fail "the MIME type has no icon"

# The manual pages format without warnings.
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done

# The launcher, with a stand-in for the program that shows what it was given.
program=$prefix/libexec/quorvel/qorvelw
cat >"$program" <<'STAND_IN'
#!/bin/sh
env -0 | tr '\n\0' '\001\n' | grep -ai '^setting=' | sort
for a in "$@"; do printf 'arg:%s\n' "$a"; done
STAND_IN
chmod +x "$program"
launcher=$prefix/bin/qorvelw
home=$work/home
mkdir -p "$home"

run() {  # expected-output env-assignments...
  local expected=$1; shift
  local got
  got=$(env -i PATH=/usr/bin:/bin "$@" "$launcher" 2>&1) || fail "launcher failed with $*: $got"
  [ "$got" = "$expected" ] || fail "with $*: expected [$expected], got [$got]"
}
run "SETTING=$home/.config/quorvel" HOME="$home"
# The program makes it when it runs (run_launcher_test.sh), never the launcher.
[ ! -e "$home/.config" ] || fail "the launcher made $home/.config"
run "SETTING=$work/xdg/quorvel" HOME="$home" XDG_CONFIG_HOME="$work/xdg"
run "SETTING=$home/.config/quorvel" HOME="$home" XDG_CONFIG_HOME=relative/dir
run "SETTING=/chosen" HOME="$home" SETTING=/chosen
run "setting=/chosen" HOME="$home" setting=/chosen
run "SETTING=$home/.config/quorvel" HOME="$home" SETTING=
run "SETTING=$home/.config/quorvel" HOME="$home" Setting=
# The first spelling counts, as for the program: empty there, the launcher
# chooses; set there, the program gets that one alone.
run "SETTING=$home/.config/quorvel" HOME="$home" SETTING= setting=/chosen
run "SETTING=/chosen" HOME="$home" setting=/chosen SETTING=
run "SETTING=$home/.config/quorvel" HOME="$home" "$(printf 'X=a\nSETTING=/not-an-entry')"
[ ! -e "$work/xdg" ] || [ -d "$work/xdg/quorvel" ] || fail "XDG_CONFIG_HOME"

# Without a home there is no directory to choose: a message and exit 1.
if out=$(env -i PATH=/usr/bin:/bin "$launcher" 2>&1); then fail "no HOME: the launcher went on"; fi
case $out in *HOME*) ;; *) fail "no HOME: message [$out]" ;; esac

# Arguments pass unchanged, also through a link to the launcher.
ln -s "$launcher" "$work/link"
weird=$(printf 'caf\351 list.QRV')
got=$(env -i PATH=/usr/bin:/bin HOME="$home" "$work/link" "$weird" '-' '$HOME' '*.QRV')
expected=$(printf 'SETTING=%s\narg:%s\narg:-\narg:$HOME\narg:*.QRV' "$home/.config/quorvel" "$weird")
[ "$got" = "$expected" ] || fail "arguments through a link: [$got]"

echo "PASS"
