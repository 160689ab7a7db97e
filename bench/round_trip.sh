#!/usr/bin/env bash
# Whole-process round trip of `quivctl add` against bin/quiv_test_responder answering at
# once, beside Taskwarrior's `task add` writing to a throwaway data directory, in the same
# run and the same number of times; then the start-up of `quivctl --help`. Medians from
# hyperfine. Builds nothing.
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

# Median in milliseconds of one hyperfine measurement.
median() {
  local name=$1; shift
  hyperfine --shell=none --style=none --warmup 10 --runs "$runs" --export-json "$work/$name.json" "$@" >/dev/null
  python3 -c 'import json, sys; print("%.3f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' \
    "$work/$name.json"
}

ours=$(median quivctl "$work/bin/quivctl add 买牛奶 --category life")
theirs=$(median task "task rc.confirmation=off rc.verbose=nothing rc.hooks=off add 买牛奶")
help=$(median help "$work/bin/quivctl --help")

echo "round trip, median of $runs runs:"
printf '  quivctl add (responder answering at once)  %8.3f ms\n' "$ours"
printf '  task add (Taskwarrior %s, local write)  %8.3f ms\n' "$(task --version)" "$theirs"
printf '  ratio quivctl / task                       %8.2f\n' "$(python3 -c "print($ours / $theirs)")"
printf 'start-up, quivctl --help                     %8.3f ms\n' "$help"
