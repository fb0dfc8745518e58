# bash completion for qorvel: sub-commands, their options, catalogs (*.QRV)
# and directories, the formats of export, and after --map the map codes of
# the map file of the catalog named on the line.

_qorvel_map_codes() {  # catalog
  local catalog=$1 map f dir
  # The catalog's path up to its first dot, else its own name up to its first
  # dot beside it; in either, whatever the letter case of the name.
  for map in "${catalog%%.*}.MAP" "$(dirname -- "$catalog")/$(basename -- "$catalog" | cut -d. -f1).MAP"; do
    [[ -f $map ]] && break
    dir=$(dirname -- "$map")
    for f in "$dir"/*; do
      if [[ ${f##*/} && "${f##*/}" == "${map##*/}" ]] || [[ "$(printf %s "${f##*/}" | tr a-z A-Z)" == "$(printf %s "${map##*/}" | tr a-z A-Z)" ]]; then
        map=$f
        break
      fi
    done
    [[ -f $map ]] && break
  done
  [[ -f $map ]] || return 0
  # A code is the first three characters of a line; lines end with CR LF.
  LC_ALL=C cut -c1-3 -- "$map" 2>/dev/null | tr -d '\r ' | LC_ALL=C sort -u
}

_qorvel() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  fi
  local commands="find list check add sort export import sync dupes maps help"
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command=${words[1]} options
  case $command in
    find) options="--map --glob --tab --recursive -r --null -0 --raw --jobs -j --help" ;;
    list) options="--map-order --null -0 --raw --help" ;;
    check) options="--raw --help" ;;
    add) options="--map --recursive -r --dry-run -n --help" ;;
    sort) options="--output -o --help" ;;
    export) options="--format --raw-csv --help" ;;
    import) options="--format --dry-run -n --skip-bad --strict --help" ;;
    sync) options="--map --recursive -r --dry-run -n --verbose -v --move --help" ;;
    dupes) options="--map --recursive -r --null -0 --raw --help" ;;
    maps) options="--format --raw --help" ;;
    help) COMPREPLY=($(compgen -W "${commands% help}" -- "$cur")); return ;;
    *) return ;;
  esac
  case $prev in
    --map)
      [[ $command == dupes ]] && return  # a flag there
      local w catalog=""
      for w in "${words[@]:2}"; do
        [[ $w == *.[Qq][Rr][Vv] && -f $w ]] && { catalog=$w; break; }
      done
      [[ -n $catalog ]] && COMPREPLY=($(compgen -W "$(_qorvel_map_codes "$catalog")" -- "${cur^^}"))
      return
      ;;
    --format) COMPREPLY=($(compgen -W "csv json" -- "$cur")); return ;;
    --glob) return ;;
    -o | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # Catalogs and the directories that may hold them; import also reads a
  # CSV or JSON file.
  local IFS=$'\n'
  COMPREPLY=($(compgen -d -S / -- "$cur") $(compgen -f -X '!*.[Qq][Rr][Vv]' -- "$cur"))
  [[ $command == import ]] &&
    COMPREPLY+=($(compgen -f -X '!*.[Cc][Ss][Vv]' -- "$cur") $(compgen -f -X '!*.[Jj][Ss][Oo][Nn]' -- "$cur"))
  compopt -o nospace -o filenames 2>/dev/null
  # A catalog is a whole word: a space after it.
  ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} != */ ]] && compopt +o nospace 2>/dev/null
  return 0
}
complete -F _qorvel qorvel
