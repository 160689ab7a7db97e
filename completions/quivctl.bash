# bash completion for quivctl: command words, the options of each command, category names
# after --category, and for done and update the IDs of the open tasks (from `quivctl list`).

# Prints "ID<TAB>title" for each open task that `quivctl list` reports, and nothing when
# quivctl fails or gives no answer within 3 seconds. The answer puts every member of a task
# on a line of its own, so a scan line by line is enough. (The zsh and fish completions
# use the same scan.)
_quivctl_open_tasks() {
  timeout 3 "$1" list 2>/dev/null | awk '
    /^ *"tasks" : [[]/ { inTasks = 1; next }
    !inTasks { next }
    /^ *[{] *$/ { id = ""; title = ""; completed = 0; next }
    /^ *"id" : "/ { id = $0; sub(/^ *"id" : "/, "", id); sub(/",? *$/, "", id); next }
    /^ *"title" : "/ { title = $0; sub(/^ *"title" : "/, "", title); sub(/",? *$/, "", title); next }
    /^ *"completedAt" : / { completed = 1; next }
    /^ *[}],? *$/ { if (id != "" && !completed) print id "\t" title; id = "" }'
}

_quivctl() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n =: || return
  else
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD cur=${COMP_WORDS[COMP_CWORD]}
  fi
  local command=${words[1]-} ids
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W 'list add done update help --help' -- "$cur"))
    return
  fi
  # done and update name a task next; add's next word is the title.
  if ((cword == 2)) && [[ $command == done || $command == update ]]; then
    ids=$(_quivctl_open_tasks "${words[0]}" | cut -f1)
    COMPREPLY=($(compgen -W "$ids" -- "$cur"))
    return
  fi
  case $command in
    list)
      COMPREPLY=($(compgen -W '--all --help' -- "$cur")) ;;
    add | update)
      # After the title or task ID, options come in pairs of a name and a value.
      if ((cword % 2 == 1)); then
        COMPREPLY=($(compgen -W '--title --note --category --due --help' -- "$cur"))
      elif [[ ${words[cword - 1]} == --category ]]; then
        COMPREPLY=($(compgen -W 'inbox work life learning' -- "$cur"))
      fi ;;
  esac
}
complete -F _quivctl quivctl
