#!/usr/bin/env bash
# quivctl's own share of a round trip: `quivctl add` against bin/quiv_test_responder, which
# answers at once from memory (no store, no sync) and is not what quivctl launches; then
# the start-up of `quivctl --help`. Taskwarrior's `task add` runs beside it in the same run
# for scale only: it stores its task durably, which the test responder does not, so the
# ratio is not one of equal work (bench/quivctl_vs_peers.sh measures quivctl with the real
# agent). Medians and 90th percentiles from hyperfine. Builds nothing.
#
#   bench/round_trip.sh [BUILD_DIR (build/gcc)] [RUNS (200)]
#
# Everything happens in a temporary home without a session bus; quivctl runs from a copy
# there, so that no Quiv.app beside it is started.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/gcc}")
runs=${2:-200}
for program in quivctl quiv_test_responder; do
  [ -x "$build/bin/$program" ] || { echo "round_trip: no $build/bin/$program (build first)" >&2; exit 1; }
done
command -v task >/dev/null || { echo "round_trip: Taskwarrior (task) is missing" >&2; exit 1; }

work=$(mktemp -d)
responder=
cleanup() {
  [ -n "$responder" ] && kill "$responder" 2>/dev/null && wait "$responder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/task"
cp "$build/bin/quivctl" "$work/bin/"
ln -s "$build/bin/Quiv_QuivCore.bundle" "$work/bin/"
unset DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME LANGUAGE LC_ALL LC_MESSAGES
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
export TASKRC="$work/taskrc" TASKDATA="$work/task"
printf 'data.location=%s\nconfirmation=off\nverbose=nothing\nhooks=off\n' "$work/task" >"$TASKRC"

"$build/bin/quiv_test_responder" &
responder=$!

# Median and 90th percentile in milliseconds of one hyperfine measurement: "MEDIAN P90".
measure() {
  local name=$1; shift
  hyperfine --shell=none --style=none --warmup 10 --runs "$runs" --export-json "$work/$name.json" "$@" >/dev/null
  python3 -c '
import json, sys
times = sorted(json.load(open(sys.argv[1]))["results"][0]["times"])
print("%.3f %.3f" % (times[len(times) // 2] * 1000, times[len(times) * 9 // 10] * 1000))' "$work/$name.json"
}

result=$(measure quivctl "$work/bin/quivctl add 买牛奶 --category life") && read -r ours ours90 <<<"$result"
result=$(measure task "task rc.confirmation=off rc.verbose=nothing rc.hooks=off add 买牛奶") && read -r theirs theirs90 <<<"$result"
result=$(measure help "$work/bin/quivctl --help") && read -r help help90 <<<"$result"

echo "$runs runs each                              median       p90"
printf 'quivctl add, test responder (no store)    %8.3f  %8.3f ms\n' "$ours" "$ours90"
printf 'task add, Taskwarrior %-6s durable write %8.3f  %8.3f ms\n' "$(task --version)" "$theirs" "$theirs90"
printf 'ratio (not equal work)                     %8.2f  %8.2f\n' \
  "$(python3 -c "print($ours / $theirs)")" "$(python3 -c "print($ours90 / $theirs90)")"
printf 'start-up, quivctl --help                   %8.3f  %8.3f ms\n' "$help" "$help90"
