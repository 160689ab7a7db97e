# bash completion for quivctl: command words, the options of each command, category names
# after --category, and for done and update the IDs of the open tasks (from `quivctl list`),
# listed with their titles.

# Prints "ID<TAB>title" for each open task that `quivctl list` reports, read with jq, and
# nothing when jq is missing, quivctl fails, or no answer comes within 3 seconds. A title's
# line breaks become spaces and a long title is cut, for display. (The zsh and fish
# completions use the same filter.)
_quivctl_open_tasks() {
  command -v jq >/dev/null 2>&1 || return 0
  timeout 3 "$1" list 2>/dev/null | timeout 3 jq -r '
    .tasks[]? | select(.completedAt == null and (.id | type) == "string")
    | .id + "\t" + (.title // "" | tostring | gsub("[\n\r]"; " ")
                     | if length > 50 then .[0:49] + "…" else . end)' 2>/dev/null
}

# Sets COMPREPLY to the open tasks whose ID starts with $2 (quivctl being $1). One match is
# offered as its bare ID. Several are offered as "ID  title", so the list shows what each
# task is; the IDs differ, so what bash inserts, their common beginning, is part of an ID.
_quivctl_complete_task() {
  local line lines=()
  while IFS= read -r line; do
    [[ ${line%%$'\t'*} == "$2"* ]] && lines+=("$line")
  done < <(_quivctl_open_tasks "$1")
  COMPREPLY=()
  if ((${#lines[@]} == 1)); then
    COMPREPLY=("${lines[0]%%$'\t'*}")
    return
  fi
  for line in "${lines[@]}"; do
    COMPREPLY+=("${line%%$'\t'*}  ${line#*$'\t'}")
  done
}

_quivctl() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n =: || return
  else
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD cur=${COMP_WORDS[COMP_CWORD]}
  fi
  local command=${words[1]-}
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W 'list add done update help --help' -- "$cur"))
    return
  fi
  # done and update name a task next; add's next word is the title.
  if ((cword == 2)) && [[ $command == done || $command == update ]]; then
    _quivctl_complete_task "${words[0]}" "$cur"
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
