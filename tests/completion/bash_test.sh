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

# Completes LINE and prints the offered entries (COMPREPLY), sorted, one per line.
complete_line() {
  COMP_LINE=$1 COMP_POINT=${#1}
  split_words "$1"
  COMPREPLY=()
  _quivctl quivctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

failures=0
# check LINE WANT: WANT is the offered words, sorted and joined by spaces; of an entry that
# shows a task as "ID  title", the word is the ID. check_entries LINE WANT: WANT is the
# entries themselves, sorted, one per line. Either way quivctl's errors must not show.
check() { compare "$1" "$2" words; }
check_entries() { compare "$1" "$2" entries; }
compare() {
  local got errors
  got=$(complete_line "$1" 2>"$HOME/stderr")
  [[ $3 == words ]] && got=$(sed 's/  .*//' <<<"$got" | tr '\n' ' ' | sed 's/ $//')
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

# Several tasks are listed with their titles as typed (a long one cut), so that the common
# beginning bash inserts is part of an ID; a single match is its bare ID.
check_entries 'quivctl done ' "54E9F304-3CC0-4F2E-A646-4F519E3A4F7E  买菜
8F00BA11-0000-4000-8000-000000000001  Water plants: roses
C0FFEE00-0000-4000-8000-000000000002  Say \"hi\" to C:\\temp"$'\t'"🙂
C0FFEE00-0000-4000-8000-000000000003  A title longer than fifty characters, cut for dis…"
check_entries 'quivctl update C0FFEE00-0000-4000-8000-000000000003' C0FFEE00-0000-4000-8000-000000000003
check_entries 'quivctl done 8' 8F00BA11-0000-4000-8000-000000000001

# The answer is read as JSON, whatever its layout: here all on one line.
jq -c . "$here/list-response.json" >"$HOME/compact.json"
QUIV_FAKE_RESPONSE=$HOME/compact.json check 'quivctl done C' \
  'C0FFEE00-0000-4000-8000-000000000002 C0FFEE00-0000-4000-8000-000000000003'

# Nothing is offered and nothing said when quivctl fails, when it does not answer within
# the completion's 3 seconds, or when there is no jq to read the answer.
QUIV_FAKE_RESPONSE=/nonexistent check 'quivctl done ' ''
QUIV_FAKE_DELAY=10 check 'quivctl done ' ''
no_jq=$HOME/no-jq && mkdir "$no_jq"
for tool in /usr/bin/*; do [[ $tool == */jq ]] || ln -s "$tool" "$no_jq/"; done
PATH=$here/bin:$no_jq check 'quivctl done ' ''

((failures == 0)) && echo "bash completion: all cases pass"
((failures == 0))
