# fish completion for quivctl: command words, the options of each command, category names
# after --category, and for done and update the IDs of the open tasks (from `quivctl list`)
# with their titles.

# Prints "ID<TAB>title" for each open task that `quivctl list` reports, read with jq, and
# nothing when jq is missing, quivctl fails, or no answer comes within 3 seconds. A title's
# line breaks become spaces and a long title is cut, for display. (The bash and zsh
# completions use the same filter.)
function __quivctl_open_tasks --argument-names program
    command -q jq; or return
    timeout 3 $program list 2>/dev/null | timeout 3 jq -r '
    .tasks[]? | select(.completedAt == null and (.id | type) == "string")
    | .id + "\t" + (.title // "" | tostring | gsub("[\n\r]"; " ")
                     | if length > 50 then .[0:49] + "…" else . end)' 2>/dev/null
end

# The candidates for the word under the cursor, each with its description.
function __quivctl_candidates
    set -l words (commandline -opc)
    set -l position (count $words)
    set -l command $words[2]
    if test $position -eq 1
        printf '%s\t%s\n' list 'list the open tasks' add 'add a task' done 'complete a task' \
            update 'change a task' help 'print the help text' --help 'print the help text'
        return
    end
    # done and update name a task next; add's next word is the title.
    if test $position -eq 2; and contains -- $command done update
        __quivctl_open_tasks $words[1]
        return
    end
    switch $command
        case list
            printf '%s\n' --all --help
        case add update
            # After the title or task ID, options come in pairs of a name and a value.
            if test $position -gt 2; and test (math $position % 2) -eq 1
                printf '%s\t%s\n' --title 'the task title' --note 'the task note' \
                    --category 'the task category' --due 'when the task is due' --help 'print the help text'
            else if test $position -gt 2; and test "$words[-1]" = --category
                printf '%s\n' inbox work life learning
            end
    end
end

complete --command quivctl --no-files --arguments '(__quivctl_candidates)'
