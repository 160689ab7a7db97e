# fish completion for quivctl: command words, the options of each command, category names
# after --category, and for done and update the IDs of the open tasks (from `quivctl list`)
# with their titles.

# Prints "ID<TAB>title" for each open task that `quivctl list` reports, and nothing when
# quivctl fails or gives no answer within 3 seconds. The answer puts every member of a task
# on a line of its own, so a scan line by line is enough (the bash and zsh completions use
# the same scan).
function __quivctl_open_tasks --argument-names program
    timeout 3 $program list 2>/dev/null | awk '
    /^ *"tasks" : [[]/ { inTasks = 1; next }
    !inTasks { next }
    /^ *[{] *$/ { id = ""; title = ""; completed = 0; next }
    /^ *"id" : "/ { id = $0; sub(/^ *"id" : "/, "", id); sub(/",? *$/, "", id); next }
    /^ *"title" : "/ { title = $0; sub(/^ *"title" : "/, "", title); sub(/",? *$/, "", title); next }
    /^ *"completedAt" : / { completed = 1; next }
    /^ *[}],? *$/ { if (id != "" && !completed) print id "\t" title; id = "" }'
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
