#!/usr/bin/env bash
# Whole-process timings of quivctl with the desktop agent against Taskwarrior, from one run:
# adding one task, and listing 1,000 and 10,000 open tasks (`task export` on the other side).
# Both run in throwaway data directories; nothing of the user's is read or written.
#
#   bench/agent_vs_taskwarrior.sh [BUILD_DIR]     # BUILD_DIR defaults to build/gcc
#
# Prints the median of each case (hyperfine, after warm-up runs), the ratio quiv / task
# (below 1.0: quivctl is faster), and two reference figures that show where quivctl's
# time goes: a bare quivctl start (`quivctl --help`) and the agent's own second start,
# which every quivctl run causes and which leaves at once because an agent already runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/gcc}
quivctl="$PWD/$build/bin/quivctl"
agent="$PWD/$build/bin/Quiv.app/Contents/MacOS/Quiv"
for tool in "$quivctl" "$agent"; do
  [ -x "$tool" ] || { echo "missing $tool (build first: scripts/build.sh $build)" >&2; exit 1; }
done
for tool in task hyperfine; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
homes=()
cleanup() {  # stops each case's agent (not our child: waited for by polling) and removes everything
  for home in "${homes[@]}"; do
    pid=$(cat "$home/.local/share/Quiv/Agent.lock" 2>/dev/null || true)
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  rm -rf "$work"
}
trap cleanup EXIT

runs=${QUIV_BENCH_RUNS:-40}

# A fresh home for our side (no session bus: the agent wakes on inotify) and a fresh
# TASKDATA for Taskwarrior; each case gets its own pair.
new_case() {
  local name=$1
  mkdir -p "$work/$name/home" "$work/$name/runtime" "$work/$name/task"
  : >"$work/$name/taskrc"
  homes+=("$work/$name/home")
}
ours() {  # ours CASE COMMAND...
  local name=$1; shift
  env -i PATH=/usr/bin:/bin HOME="$work/$name/home" XDG_RUNTIME_DIR="$work/$name/runtime" LANG=C.UTF-8 "$@"
}
theirs() {  # theirs CASE ARGUMENTS...
  local name=$1; shift
  env -i PATH=/usr/bin:/bin HOME="$work/$name" TASKDATA="$work/$name/task" TASKRC="$work/$name/taskrc" \
    task rc.confirmation=off rc.verbose=nothing "$@"
}

# The same N open tasks for both: an export archive for `Quiv import`, a JSON array for `task import`.
fill() {
  local name=$1 count=$2
  awk -v n="$count" 'BEGIN {
    printf "{\n  \"clipboard\" : [],\n  \"customCategories\" : [],\n  \"exportedAt\" : \"2026-11-01T10:00:00.000000000Z\",\n"
    printf "  \"focusEntries\" : [],\n  \"formatVersion\" : 1,\n  \"todos\" : [\n"
    for (i = 1; i <= n; i++)
      printf "    {\n      \"categoryRaw\" : \"inbox\",\n      \"createdAt\" : \"2026-11-01T10:00:%02d.000000000Z\",\n      \"id\" : \"%08X-0000-4000-8000-%012X\",\n      \"isStarred\" : false,\n      \"note\" : \"\",\n      \"title\" : \"Task number %d of the benchmark list\"\n    }%s\n", i % 60, i, i, i, (i < n ? "," : "")
    printf "  ]\n}\n" }' >"$work/$name/archive.json"
  awk -v n="$count" 'BEGIN { printf "["
    for (i = 1; i <= n; i++)
      printf "%s{\"description\":\"Task number %d of the benchmark list\",\"status\":\"pending\",\"entry\":\"20261101T1000%02dZ\",\"uuid\":\"%08x-0000-4000-8000-%012x\"}", (i > 1 ? "," : ""), i, i % 60, i, i
    printf "]\n" }' >"$work/$name/task.json"
  ours "$name" "$agent" import "$work/$name/archive.json"
  theirs "$name" import "$work/$name/task.json" >/dev/null
}

# The median in seconds of one command line, run through env -i like the others.
median() {
  local csv=$work/last.csv
  hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$csv" "$1" >/dev/null 2>&1
  awk -F, 'NR == 2 { print $4 }' "$csv"
}
environment() {  # the env -i prefix of a case, for hyperfine's command line
  local name=$1
  echo "env -i PATH=/usr/bin:/bin HOME=$work/$name/home XDG_RUNTIME_DIR=$work/$name/runtime LANG=C.UTF-8"
}
task_environment() {
  local name=$1
  echo "env -i PATH=/usr/bin:/bin HOME=$work/$name TASKDATA=$work/$name/task TASKRC=$work/$name/taskrc task rc.confirmation=off rc.verbose=nothing"
}

printf '%-28s %12s %12s %8s\n' "case" "quivctl ms" "task ms" "ratio"
report() {  # report LABEL OURS THEIRS
  awk -v label="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-28s %12.2f %12.2f %8.2f\n", label, a * 1000, b * 1000, a / b }'
}

new_case add
ours add "$quivctl" list >/dev/null  # the agent runs from here on
report "add one task" "$(median "$(environment add) $quivctl add benchmark")" \
  "$(median "$(task_environment add) add benchmark")"
for count in 1000 10000; do
  new_case "list$count"
  fill "list$count" "$count"
  ours "list$count" "$quivctl" list >/dev/null
  report "list $count tasks" "$(median "$(environment "list$count") $quivctl list")" \
    "$(median "$(task_environment "list$count") export")"
done

echo
echo "where quivctl's time goes (medians, ms):"
awk -v a="$(median "$(environment add) $quivctl --help")" 'BEGIN { printf "  quivctl start and exit (--help)        %8.2f\n", a * 1000 }'
awk -v a="$(median "$(environment add) $agent")" 'BEGIN { printf "  agent second start (leaves at once)    %8.2f\n", a * 1000 }'
