#!/usr/bin/env bash
# scripts/install-deps and scripts/run against stand-ins for the package
# manager, the build and the program: nothing is installed or built.
# Usage: run_setup_scripts_test.sh <source-dir>
set -euo pipefail

source=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH of its own: the shell tools the scripts use, and stand-ins that log
# their calls. No sudo in it.
bin=$work/bin
mkdir -p "$bin"
for tool in bash env grep seq cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stand_in() {  # name body
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
log=$work/log
stand_in id 'echo "${FAKE_UID:-1000}"'
stand_in sleep 'echo "sleep $*" >>"'"$log"'"'
# Installed: the packages named in $work/installed, one a line.
stand_in dpkg-query 'grep -qx -- "${!#}" "'"$work"'/installed" && printf "install ok installed"'
# apt-get: "update" fails on the lock as many times as $work/locked holds lines.
stand_in apt-get 'echo "apt-get $*" >>"'"$log"'"
case " $* " in
  *" update "*)
    if [ -s "'"$work"'/locked" ]; then
      sed -i 1d "'"$work"'/locked"
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi
    [ -z "${APT_BROKEN:-}" ] || { echo "E: The repository is not signed." >&2; exit 100; } ;;
esac'
ln -s "$(command -v sed)" "$bin/sed"

deps() {  # mode... ; sets rc, out, err
  rc=0
  : >"$log"
  env -i PATH="$bin" FAKE_UID="${FAKE_UID:-1000}" APT_BROKEN="${APT_BROKEN:-}" \
    bash "$source/scripts/install-deps" "$@" >"$work/out" 2>"$work/err" || rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Everything there: nothing to do, nothing asked of the package manager.
sed -n '/^[a-z_]*packages=(/,/^)$/{/packages=(\|^)$/d; s/#.*//; p}' "$source/scripts/install-deps" |
  tr ' ' '\n' | grep . >"$work/installed"
grep -qx fonts-liberation "$work/installed" && grep -qx xvfb "$work/installed" || fail "the package lists were not read"
deps
[ "$rc" -eq 0 ] && [ -z "$err" ] && [ ! -s "$log" ] || fail "all installed: rc $rc [$err] $(cat "$log")"

# Not root, no sudo: the missing packages and the one command, exit 1.
# Running needs no test tools; testing needs both.
grep -vx 'qt6-base-dev\|xdotool\|libgtest-dev' "$work/installed" >"$work/keep"
mv "$work/keep" "$work/installed"
for case in "run|qt6-base-dev|xdotool libgtest-dev" "test|qt6-base-dev xdotool libgtest-dev|" "|qt6-base-dev xdotool libgtest-dev|"; do
  IFS='|' read -r mode named not_named <<<"$case"
  # shellcheck disable=SC2086
  deps $mode
  [ "$rc" -eq 1 ] || fail "${mode:-default}: exit $rc"
  [ ! -s "$log" ] || fail "${mode:-default}: the package manager was called: $(cat "$log")"
  command_line=$(sed -n 's/^Install them as root with: //p' <<<"$err")
  [ -n "$command_line" ] || fail "${mode:-default}: no command in [$err]"
  for p in $named; do
    grep -qw -- "$p" <<<"$command_line" || fail "${mode:-default}: $p is not in [$command_line]"
  done
  for p in $not_named; do
    ! grep -qw -- "$p" <<<"$command_line" || fail "${mode:-default}: $p is named for running: [$command_line]"
  done
  case $command_line in "apt-get install -y --no-install-recommends "*) ;; *) fail "the command: [$command_line]" ;; esac
done
deps bogus
[ "$rc" -eq 2 ] && grep -q 'usage' <<<"$err" || fail "a wrong mode: rc $rc [$err]"

# As root, the lock held twice: it waits, then installs only what is missing.
printf 'held\nheld\n' >"$work/locked"
FAKE_UID=0 deps run
[ "$rc" -eq 0 ] || fail "lock: exit $rc [$err]"
[ "$(grep -c 'waiting for another package manager' <<<"$err")" -eq 2 ] || fail "lock: [$err]"
[ "$(grep -c '^apt-get .*update' "$log")" -eq 3 ] || fail "lock: $(cat "$log")"
install=$(grep '^apt-get .*install' "$log") || fail "lock: nothing installed: $(cat "$log")"
[ "${install##* -y -qq --no-install-recommends }" = qt6-base-dev ] || fail "installed: [$install]"
grep -q 'DPkg::Lock::Timeout' <<<"$install" || fail "the install does not wait for the lock: [$install]"

# Another failure of the package manager is shown and ends the script at once.
APT_BROKEN=1 FAKE_UID=0 deps run
[ "$rc" -eq 1 ] && grep -q 'not signed' <<<"$err" || fail "broken apt: rc $rc [$err]"
! grep -q '^sleep' "$log" && ! grep -q ' install ' "$log" || fail "broken apt: $(cat "$log")"

# scripts/run from a copy whose install-deps, build and program log their calls.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/app"
cp "$source/scripts/run" "$tree/scripts/run"
stand_in_at() { printf '#!%s\necho "%s $*" >>"%s"\n' "$(command -v bash)" "$2" "$log" >"$1"; chmod +x "$1"; }
stand_in_at "$tree/scripts/install-deps" install-deps
stand_in_at "$tree/scripts/build" build
stand_in_at "$tree/build/app/qorvelw" qorvelw
run_script() {  # env-assignments... ; sets rc, err
  rc=0
  : >"$log"
  env -i PATH=/usr/bin:/bin "$@" "$tree/scripts/run" examples/HOME.QRV 'two words' >/dev/null 2>"$work/err" || rc=$?
  err=$(cat "$work/err")
}
run_script
[ "$rc" -eq 1 ] || fail "no display: exit $rc"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'needs a display' <<<"$err" || fail "no display: [$err]"
[ ! -s "$log" ] || fail "no display: went on: $(cat "$log")"
for display in DISPLAY=:5 WAYLAND_DISPLAY=wayland-0; do
  run_script "$display"
  [ "$rc" -eq 0 ] || fail "$display: exit $rc [$err]"
  expected=$(printf 'install-deps run\nbuild -DQORVEL_TESTS=OFF -DQORVEL_BENCH=OFF\nqorvelw examples/HOME.QRV two words')
  [ "$(cat "$log")" = "$expected" ] || fail "$display: [$(cat "$log")]"
done

echo "PASS"
