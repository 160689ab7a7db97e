#!/usr/bin/env bash
# Drives the bash completion of quivctl as readline does: COMP_WORDS, COMP_CWORD, COMP_LINE
# and COMP_POINT for each command line of cases.txt, then compares COMPREPLY.
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8 HOME=$(mktemp -d) XDG_DATA_HOME= PATH="$here/bin:$PATH" QUIV_FAKE_RESPONSE="$here/list-response.json"
trap 'rm -rf "$HOME"' EXIT
source /usr/share/bash-completion/bash_completion
source "$here/../../completions/quivctl.bash"

# Splits a command line into words as readline does: at blanks, and around the word-break
# characters ":" and "=", which become words of their own.
split_words() {
  local word words
  read -ra words <<<"$1"
  COMP_WORDS=()
  for word in "${words[@]}"; do
    while [[ $word =~ ^([^:=]*)([:=])(.*)$ ]]; do
      [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
      COMP_WORDS+=("${BASH_REMATCH[2]}")
      word=${BASH_REMATCH[3]}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
  done
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
}

# Completes LINE and prints the offered words, sorted, on one line; the errors on stderr.
complete_line() {
  COMP_LINE=$1 COMP_POINT=${#1}
  split_words "$1"
  COMPREPLY=()
  _quivctl quivctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
check() {  # check LINE WANT [STDERR]
  local got errors
  got=$(complete_line "$1" 2>"$HOME/stderr")
  errors=$(cat "$HOME/stderr")
  if [[ $got != "$2" || -n $errors ]]; then
    echo "FAIL: '$1': offered [$got], expected [$2]${errors:+, stderr: $errors}"
    failures=$((failures + 1))
  fi
}

while IFS='|' read -r line want; do
  [[ -z $line || $line == '#'* ]] && continue
  check "$line" "$(tr ' ' '\n' <<<"$want" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')"
done <"$here/cases.txt"

# A quivctl that fails offers nothing and says nothing.
QUIV_FAKE_RESPONSE=/nonexistent check 'quivctl done ' ''

((failures == 0)) && echo "bash completion: all cases pass"
((failures == 0))
