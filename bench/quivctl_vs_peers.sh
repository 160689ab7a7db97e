#!/usr/bin/env bash
# Whole-process timings of quivctl with the real desktop agent, beside Taskwarrior doing the
# same job and beside the minimal programs built in bench/minimal (a static client that
# writes the request by rename, waits with dnotify and prints the answer; a responder that
# answers a change with one fdatasync, or a list with the agent's own ordered query). One
# paired run: every round runs each scenario's three commands one after the other
# (hyperfine, warm-up first), and the medians are taken over all rounds, so that the three
# share the machine's moments.
#
#   bench/quivctl_vs_peers.sh [BUILD_DIR (build/gcc)]
#   QUIV_BENCH_ROUNDS=5 QUIV_BENCH_RUNS=30    rounds, and runs per round of the short scenarios
#
# | scenario               | quivctl (real agent)       | Taskwarrior                    | minimal            |
# | add, empty store       | quivctl add benchmark      | task add benchmark             | client add / sync  |
# | add, 10,000 tasks      | the same, 10,000 stored    | the same, 10,000 pending       | client add / sync  |
# | complete, 10,000 tasks | quivctl done ID            | task ID done (reopened before  | client complete /  |
# |                        | (the same task each time:  | each run, untimed, so that it  | sync               |
# |                        | the agent still commits a  | completes each time)           |                    |
# |                        | record of every command)   |                                |                    |
# | list N (1,000, 10,000, | quivctl list               | task export                    | client list /      |
# | 100,000 open tasks)    |                            |                                | the list query     |
#
# Everything runs in throwaway homes without a session bus (no wake-up signal on either
# side; the agent and the responder wake on inotify), with the Quiv.app beside quivctl as
# for a user. Last, quivctl's start-up beside its add, its peak memory for the long lists
# beside the size of the response, and the load average before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/gcc}")
rounds=${QUIV_BENCH_ROUNDS:-5}
runs=${QUIV_BENCH_RUNS:-30}
quivctl=$build/bin/quivctl
agent=$build/bin/Quiv.app/Contents/MacOS/Quiv
for program in "$quivctl" "$agent" "$build/bin/minimal_client" "$build/bin/minimal_responder"; do
  [ -x "$program" ] || { echo "missing $program (build first: scripts/build.sh ${1:-build/gcc})" >&2; exit 1; }
done
for tool in task hyperfine python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
responders=()
cleanup() {  # the agents (not our children: waited for by polling), the responders, the files
  for lock in "$work"/*/home/.local/share/Quiv/Agent.lock; do
    pid=$(cat "$lock" 2>/dev/null || true)
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  for pid in "${responders[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# The same N open tasks for each side: an export archive for `Quiv import`, Taskwarrior's
# own pending.data.
write_archive() {  # write_archive COUNT FILE
  awk -v n="$1" 'BEGIN {
    printf "{\n  \"clipboard\" : [],\n  \"customCategories\" : [],\n  \"exportedAt\" : \"2026-11-01T10:00:00.000000000Z\",\n"
    printf "  \"focusEntries\" : [],\n  \"formatVersion\" : 1,\n  \"todos\" : [\n"
    for (i = 1; i <= n; i++)
      printf "    {\n      \"categoryRaw\" : \"inbox\",\n      \"createdAt\" : \"2026-11-01T10:00:%02d.000000000Z\",\n      \"id\" : \"%08X-0000-4000-8000-%012X\",\n      \"isStarred\" : false,\n      \"note\" : \"\",\n      \"title\" : \"Task number %d of the benchmark list\"\n    }%s\n", i % 60, i, i, i, (i < n ? "," : "")
    printf "  ]\n}\n" }' >"$2"
}
write_pending() {  # write_pending COUNT DIRECTORY
  mkdir -p "$2"
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++)
    printf "[description:\"Task number %d of the benchmark list\" entry:\"%d\" modified:\"%d\" status:\"pending\" uuid:\"%08x-0000-4000-8000-%012x\"]\n", i, 1793527200 + i % 60, 1793527200 + i % 60, i, i
  }' >"$2/pending.data"
}

# One side of one scenario: a home (and TASKDATA) of its own.
#   new_quiv NAME COUNT      an agent's store with COUNT tasks, the agent running
#   new_task NAME COUNT      Taskwarrior's data with COUNT pending tasks
#   new_minimal NAME COUNT   a store for the list responder (COUNT > 0) or a journal, the responder running
environment() {  # the environment of a side, for env -i
  echo "PATH=/usr/bin:/bin HOME=$work/$1/home XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8 TASKDATA=$work/$1/task TASKRC=$work/$1/taskrc"
}
new_quiv() {
  mkdir -p "$work/$1/home"
  if [ "$2" -gt 0 ]; then
    write_archive "$2" "$work/$1/archive.json"
    env -i $(environment "$1") "$agent" import "$work/$1/archive.json"
  fi
  env -i $(environment "$1") "$quivctl" list >/dev/null  # the agent runs from here on
}
new_task() {
  mkdir -p "$work/$1/home"
  write_pending "$2" "$work/$1/task"
  printf 'data.location=%s\nconfirmation=off\nverbose=nothing\nhooks=off\n' "$work/$1/task" >"$work/$1/taskrc"
}
new_minimal() {
  local data=$work/$1/home/.local/share/Quiv
  mkdir -p "$data/Commands/Requests" "$data/Commands/Responses"
  if [ "$2" -gt 0 ]; then
    write_archive "$2" "$work/$1/archive.json"
    env -i $(environment "$1") "$agent" import "$work/$1/archive.json"
    env -i $(environment "$1") "$build/bin/minimal_responder" list &
  else
    env -i $(environment "$1") "$build/bin/minimal_responder" sync "$data/journal" &
  fi
  responders+=($!)
}

task_id=00000001-0000-4000-8000-000000000001  # task 1 of every filled store
scenarios=("add, empty store" "add, 10,000 tasks" "complete, 10,000 tasks" "list 1,000" "list 10,000" "list 100,000")
ours=() theirs=() minimal=() prepare=() sides=() runs_of=()
setup() {  # setup INDEX QUIV_SIDE TASK_SIDE MINIMAL_SIDE COUNT RUNS QUIVCTL_ARGS | TASK_ARGS | MINIMAL_ARGS
  local i=$1
  sides[$i]="$2 $3 $4"
  runs_of[$i]=$6
  ours[$i]=$7 theirs[$i]=$8 minimal[$i]=$9
}
echo "setting up the stores"
new_minimal sync 0
new_quiv q-add0 0 && new_task t-add0 0
new_quiv q-add10k 10000 && new_task t-add10k 10000
new_quiv q-done10k 10000 && new_task t-done10k 10000
setup 0 q-add0 t-add0 sync 0 "$runs" "add benchmark" "add benchmark" "add benchmark"
setup 1 q-add10k t-add10k sync 10000 "$runs" "add benchmark" "add benchmark" "add benchmark"
setup 2 q-done10k t-done10k sync 10000 "$runs" "done $task_id" "$task_id done" "complete $task_id"
prepare[2]="task $task_id modify status:pending"
for count in 1000 10000 100000; do
  new_quiv "q-list$count" "$count" && new_task "t-list$count" "$count" && new_minimal "m-list$count" "$count"
done
setup 3 q-list1000 t-list1000 m-list1000 1000 "$runs" list export list
setup 4 q-list10000 t-list10000 m-list10000 10000 $(((runs + 2) / 3)) list export list
setup 5 q-list100000 t-list100000 m-list100000 100000 $(((runs + 14) / 15)) list export list

# One hyperfine measurement, its times appended to a file (one per line, in seconds).
measure() {  # measure FILE RUNS SIDE PREPARE COMMAND...
  local file=$1 count=$2 side=$3 before=$4; shift 4
  local options=(-N --style none --warmup 2 --runs "$count" --export-json "$work/last.json")
  [ -n "$before" ] && options+=(--prepare "$before")
  env -i $(environment "$side") hyperfine "${options[@]}" "$*" >/dev/null 2>"$work/hyperfine.log" \
    || { cat "$work/hyperfine.log" >&2; exit 1; }
  python3 -c 'import json, sys; print("\n".join(str(t) for t in json.load(open(sys.argv[1]))["results"][0]["times"]))' \
    "$work/last.json" >>"$file"
}
for round in $(seq "$rounds"); do
  echo "round $round of $rounds"
  for i in "${!scenarios[@]}"; do
    read -r q t m <<<"${sides[$i]}"
    measure "$work/ours.$i" "${runs_of[$i]}" "$q" "" "$quivctl" ${ours[$i]}
    measure "$work/theirs.$i" "${runs_of[$i]}" "$t" "${prepare[$i]:-}" task ${theirs[$i]}
    measure "$work/minimal.$i" "${runs_of[$i]}" "$m" "" "$build/bin/minimal_client" ${minimal[$i]}
  done
done

echo
printf '| %-22s | %9s | %11s | %9s | %15s | %17s |\n' scenario quivctl Taskwarrior minimal "quivctl / task" "quivctl / minimal"
printf '|%s|%s|%s|%s|%s|%s|\n' "------------------------" "-----------" "-------------" "-----------" "-----------------" "-------------------"
for i in "${!scenarios[@]}"; do
  python3 - "${scenarios[$i]}" "$work/ours.$i" "$work/theirs.$i" "$work/minimal.$i" <<'EOF'
import statistics, sys
name, files = sys.argv[1], sys.argv[2:]
ours, theirs, minimal = (statistics.median(float(line) for line in open(f)) * 1000 for f in files)
print("| %-22s | %6.2f ms | %8.2f ms | %6.2f ms | %15.2f | %17.2f |" % (name, ours, theirs, minimal, ours / theirs, ours / minimal))
EOF
done
echo "(medians over $rounds rounds; runs per round: ${runs_of[*]})"

echo
echo "where quivctl's add goes (medians of one more measurement, ms):"
reference() {  # reference LABEL SIDE COMMAND...
  local label=$1 side=$2; shift 2
  : >"$work/reference"
  measure "$work/reference" "$runs" "$side" "" "$@"
  python3 -c 'import statistics, sys; print("  %-44s %8.2f" % (sys.argv[1], statistics.median(float(l) for l in open(sys.argv[2])) * 1000))' \
    "$label" "$work/reference"
}
reference "quivctl add (as above)" q-add10k "$quivctl" add benchmark
reference "quivctl --help (start and exit)" q-add10k "$quivctl" --help
reference "minimal_client add" sync "$build/bin/minimal_client" add benchmark

echo
for count in 10000 100000; do
  side=q-list$count
  peak=$( { env -i $(environment "$side") /usr/bin/time -f %M "$quivctl" list >"$work/list.out"; } 2>&1)
  python3 -c 'import sys; size = int(sys.argv[2]); peak = int(sys.argv[1]) * 1024
print("quivctl list %s: response %.1f MB, peak memory %.1f MB (%.2f times the response)" % (sys.argv[3], size / 1e6, peak / 1e6, peak / size))' \
    "$peak" "$(stat -c %s "$work/list.out")" "$count"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
