#!/usr/bin/env zsh
# Drives the zsh completion of quivctl in a real interactive zsh on a pseudo-terminal
# (zsh/zpty): for each command line of cases.txt it types the line, presses Tab and reads
# back the matches that the completion system was given. A wrapped compadd reports them:
# zsh itself says, through compadd -O, which words match what was typed.
emulate -L zsh
zmodload zsh/zpty || exit 1
here=${0:A:h}
export LC_ALL=C.UTF-8 HOME=$(mktemp -d) XDG_DATA_HOME= QUIV_FAKE_RESPONSE=$here/list-response.json
export PATH=$here/bin:$PATH QUIV_COMPLETIONS=${here:h:h}/completions
trap 'rm -rf $HOME' EXIT

# What the shell on the terminal runs first: the completion system with the completions
# directory in front, Tab bound to a widget that completes between two marker lines, and
# compadd reporting each match as "<match> word<TAB>description".
setup='
PS1= RPS1= PROMPT_EOL_MARK=
# Wide enough that zsh cuts no description to fit.
stty columns 200
fpath=($QUIV_COMPLETIONS $fpath)
autoload -Uz compinit && compinit -u -D
# Offer options before a "-" is typed, as the other shells do.
zstyle ":completion:*" prefix-needed false
compadd() {
  if (( ${@[(I)-[OAD]]} )); then builtin compadd "$@"; return; fi
  local -a matched described
  local at=${@[(i)-d]}
  (( at < $# )) && described=("${(@P)${@[at+1]}}")
  builtin compadd -O matched -D described "$@"
  local i
  for (( i = 1; i <= $#matched; i++ )); do print -r -- "<match> $matched[i]"$'"'"'\t'"'"'"${described[i]#*-- }"; done
  builtin compadd "$@"
}
quiv-tab() { print -r -- "<begin>"; zle complete-word; print -r -- "<end>" }
zle -N quiv-tab && bindkey "^I" quiv-tab
print -r -- "<rea""dy>"
'

zpty quiv zsh -f -i
zpty -w quiv $setup
# Runs COMMAND in the shell on the terminal and waits until it has finished. (The marker is
# split so that the echo of the typed line does not already show it.)
run() {
  local output
  zpty -w quiv "$1"'; print -r -- "<rea""dy>"'
  zpty -r -m quiv output '*<ready>*'
}
zpty -r -m quiv output '*<ready>*' || exit 1

# Completes LINE, then empties the line (Control-U); prints "word<TAB>description" for each
# match, sorted, and a complaint if quivctl's error reached the terminal.
complete_line() {
  local output
  zpty -w -n quiv "$1"$'\t'
  zpty -r -m quiv output '*<end>*' || return 1
  zpty -w -n quiv $'\C-u'
  print -r -- ${(F)${(M)${(f)output//$'\r'/}:#<match> *}#<match> } | sort -u
  [[ $output != *'quivctl:'* ]] || print -r -- "(quivctl's error on the terminal)"
}

integer failures=0
check() {  # check LINE WANT: WANT is the sorted words, or with descriptions the sorted lines
  local got=$(complete_line $1)
  [[ $2 != *$'\t'* ]] && got=${(j: :)${(f)"$(print -r -- $got | cut -f1)"}}
  if [[ $got != $2 ]]; then
    print -r -- "FAIL: '$1': offered [$got], expected [$2]"
    (( failures++ ))
  fi
}

local line want
while IFS='|' read -r line want; do
  [[ -z $line || $line == '#'* ]] && continue
  check $line ${(j: :)${(o)${=want}}}
done <$here/cases.txt

# Open tasks come with their titles as typed (a long one cut).
check 'quivctl done ' $'54E9F304-3CC0-4F2E-A646-4F519E3A4F7E\t买菜
8F00BA11-0000-4000-8000-000000000001\tWater plants: roses
C0FFEE00-0000-4000-8000-000000000002\tSay "hi" to C:\\temp\t🙂
C0FFEE00-0000-4000-8000-000000000003\tA title longer than fifty characters, cut for dis…'
# The answer is read as JSON, whatever its layout: here all on one line.
jq -c . $here/list-response.json >$HOME/compact.json
run "QUIV_FAKE_RESPONSE=$HOME/compact.json"
check 'quivctl done C' 'C0FFEE00-0000-4000-8000-000000000002 C0FFEE00-0000-4000-8000-000000000003'
# Nothing is offered when quivctl fails, when it does not answer within the completion's
# 3 seconds, or when there is no jq to read the answer.
run 'QUIV_FAKE_RESPONSE=/nonexistent'
check 'quivctl update ' ''
run "QUIV_FAKE_RESPONSE=$here/list-response.json; export QUIV_FAKE_DELAY=10"
check 'quivctl update ' ''
local no_jq=$HOME/no-jq tool
mkdir $no_jq && for tool in /usr/bin/*; do [[ $tool == */jq ]] || ln -s $tool $no_jq/; done
run "unset QUIV_FAKE_DELAY; path=($here/bin $no_jq) && hash -r"
check 'quivctl update ' ''

zpty -d quiv
(( failures == 0 )) && print "zsh completion: all cases pass"
(( failures == 0 ))
