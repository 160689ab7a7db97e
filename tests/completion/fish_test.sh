#!/usr/bin/env bash
# Drives the fish completion of quivctl with `complete -C` for each command line of
# cases.txt, loading it from the completions directory as fish loads a command's file.
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8 HOME=$(mktemp -d) XDG_DATA_HOME= XDG_CONFIG_HOME= PATH="$here/bin:$PATH" QUIV_FAKE_RESPONSE="$here/list-response.json"
trap 'rm -rf "$HOME"' EXIT

# Completes LINE; prints fish's candidate lines ("word<TAB>description"), sorted.
complete_line() {
  fish --no-config -c 'set fish_complete_path $argv[1]; complete --do-complete $argv[2]' \
    "$here/../../completions" "$1" | sort
}

failures=0
check() {  # check LINE WANT: WANT is the sorted words, or with descriptions the sorted lines
  local got errors
  got=$(complete_line "$1" 2>"$HOME/stderr")
  [[ $2 != *$'\t'* ]] && got=$(cut -f1 <<<"$got" | tr '\n' ' ' | sed 's/ $//')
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

# Open tasks come with their titles as typed (a long one cut).
check 'quivctl done ' "54E9F304-3CC0-4F2E-A646-4F519E3A4F7E"$'\t'"买菜
8F00BA11-0000-4000-8000-000000000001"$'\t'"Water plants: roses
C0FFEE00-0000-4000-8000-000000000002"$'\t'"Say \"hi\" to C:\\temp"$'\t'"🙂
C0FFEE00-0000-4000-8000-000000000003"$'\t'"A title longer than fifty characters, cut for dis…"
# The answer is read as JSON, whatever its layout: here all on one line.
jq -c . "$here/list-response.json" >"$HOME/compact.json"
QUIV_FAKE_RESPONSE=$HOME/compact.json check 'quivctl done C' \
  'C0FFEE00-0000-4000-8000-000000000002 C0FFEE00-0000-4000-8000-000000000003'
# Nothing is offered and nothing said when quivctl fails, when it does not answer within
# the completion's 3 seconds, or when there is no jq to read the answer.
QUIV_FAKE_RESPONSE=/nonexistent check 'quivctl update ' ''
QUIV_FAKE_DELAY=10 check 'quivctl update ' ''
no_jq=$HOME/no-jq && mkdir "$no_jq"
for tool in /usr/bin/*; do [[ $tool == */jq ]] || ln -s "$tool" "$no_jq/"; done
PATH=$here/bin:$no_jq check 'quivctl update ' ''

((failures == 0)) && echo "fish completion: all cases pass"
((failures == 0))
