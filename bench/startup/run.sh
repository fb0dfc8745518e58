#!/usr/bin/env bash
# Times start-up to the first painted frame, as whole processes under Xvfb:
# a bare Qt main window against the program. Usage: bench/startup/run.sh [build-dir]
set -euo pipefail
build=$(readlink -f "${1:-build}")
work=$(mktemp -d)
for n in $(seq 150 199); do [ ! -e /tmp/.X11-unix/X$n ] && { display=:$n; break; }; done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY=$display XDG_RUNTIME_DIR=$work SETTING=$work
cd "$work"
hyperfine -N --warmup 5 --runs 40 --export-json "$work/t.json" \
  "$build/bench/startup/bench_bare_window" "$build/bench/startup/bench_qorvelw_first_paint"
python3 - "$work/t.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
bare, prog = r[0]["median"], r[1]["median"]
print(f"median bare Qt window {bare*1000:.1f} ms, qorvelw {prog*1000:.1f} ms, ratio {prog/bare:.2f}")
PY
