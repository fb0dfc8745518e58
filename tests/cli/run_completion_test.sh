#!/usr/bin/env bash
# The shell completions of qorvel, each run by its own shell on a partial
# line in a directory of catalogs: sub-commands, options, catalog names, the
# export formats and the map codes of the catalog's map file.
# Usage: run_completion_test.sh <completions-dir>
set -euo pipefail
completions=$(readlink -f "$1")
for shell in bash zsh fish; do
  command -v "$shell" >/dev/null || { echo "SKIP: $shell is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub
printf 'A01 Tax papers\r\nB12 Boot disks\r\n' >BOOKS.map   # found whatever its letter case
: >BOOKS.QRV
: >other.qrv
: >notes.txt
failed=0
expect() {  # shell line expected got
  if [ "$3" != "$4" ]; then
    echo "FAIL: $1 on [$2]: expected [$3], got [$4]" >&2
    failed=1
  fi
}

# bash: the completion function on the words of the line, the last one the
# word being completed.
bash_complete() {  # words...
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _qorvel; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd" " -' _ "$completions/qorvel.bash" "$@"
}
expect bash "qorvel fi" "find" "$(bash_complete qorvel fi)"
expect bash "qorvel find --r" "--raw --recursive" "$(bash_complete qorvel find --r)"
expect bash "qorvel list " "BOOKS.QRV other.qrv sub/" "$(bash_complete qorvel list '')"
expect bash "qorvel find BOOKS.QRV --map " "A01 B12" "$(bash_complete qorvel find BOOKS.QRV --map '')"
expect bash "qorvel add BOOKS.QRV --map b" "B12" "$(bash_complete qorvel add BOOKS.QRV --map b)"
expect bash "qorvel export --format " "csv json" "$(bash_complete qorvel export --format '')"
expect bash "qorvel help ex" "export" "$(bash_complete qorvel help ex)"
expect bash "qorvel s" "sort sync" "$(bash_complete qorvel s)"
expect bash "qorvel sync BOOKS.QRV --map " "A01 B12" "$(bash_complete qorvel sync BOOKS.QRV --map '')"
expect bash "qorvel import --s" "--skip-bad --strict" "$(bash_complete qorvel import --s)"
expect bash "qorvel find --g" "--glob" "$(bash_complete qorvel find --g)"

# fish: its own completion of a command line.
fish_complete() {  # line
  fish -N -c "source '$completions/qorvel.fish'; complete -C '$1'" | cut -f1 | LC_ALL=C sort | paste -sd" " -
}
expect fish "qorvel fi" "find" "$(fish_complete 'qorvel fi')"
expect fish "qorvel list " "BOOKS.QRV other.qrv sub/" "$(fish_complete 'qorvel list ')"
expect fish "qorvel find BOOKS.QRV --map " "A01 B12" "$(fish_complete 'qorvel find BOOKS.QRV --map ')"
expect fish "qorvel export --format " "csv json" "$(fish_complete 'qorvel export --format ')"
expect fish "qorvel sort --ou" "--output" "$(fish_complete 'qorvel sort --ou')"
expect fish "qorvel d" "dupes" "$(fish_complete 'qorvel d')"
expect fish "qorvel sync BOOKS.QRV --map " "A01 B12" "$(fish_complete 'qorvel sync BOOKS.QRV --map ')"
expect fish "qorvel maps --format " "csv json" "$(fish_complete 'qorvel maps --format ')"

# zsh: an interactive shell on a terminal of its own (zpty), the line typed
# with Tab, and the line as the completion left it written down by a key.
cat >"$work/drive.zsh" <<'DRIVE'
zmodload zsh/zpty
out=$1/zsh-lines
zpty z zsh -f -i
zpty -w z "PS1='> '; fpath=($2 \$fpath); autoload -Uz compinit; compinit -u -D -d $1/.zcompdump; cd $1"
zpty -w z "show() { print -r -- \"\$BUFFER\" >> $out }; zle -N show; bindkey '^O' show"
sleep 1
for line in "${@:3}"; do
  zpty -w -n z "$line"$'\t'
  sleep 0.5
  zpty -w -n z $'\x0f\x15'
  sleep 0.3
  while zpty -r -t z l; do :; done
done
zpty -d z
DRIVE
lines=('qorvel fi' 'qorvel list BO' 'qorvel find BOOKS.QRV --map B' 'qorvel export --format j' 'qorvel sort --ou'
       'qorvel dup' 'qorvel sync BOOKS.QRV --map A' 'qorvel import --sk')
timeout 60 zsh -f "$work/drive.zsh" "$work" "$completions" "${lines[@]}" </dev/null >/dev/null 2>&1 || true
expected=('qorvel find ' 'qorvel list BOOKS.QRV ' 'qorvel find BOOKS.QRV --map B12 ' 'qorvel export --format json '
          'qorvel sort --output ' 'qorvel dupes ' 'qorvel sync BOOKS.QRV --map A01 ' 'qorvel import --skip-bad ')
mapfile -t got <"$work/zsh-lines" 2>/dev/null || got=()
for i in "${!lines[@]}"; do expect zsh "${lines[$i]}" "${expected[$i]}" "${got[$i]:-}"; done

[ "$failed" = 0 ] && echo PASS
exit $failed
