#!/usr/bin/env bash
# What a running focus timer costs the headless face: its CPU time and its wake-ups
# (voluntary context switches) over a stretch with a focus phase running, beside the same
# stretch with the timer idle; and how long `Quiv focus status` takes, whole process, with
# the application running (hyperfine median). Builds nothing.
#
#   bench/focus_timer.sh [BUILD_DIR (build/gcc)] [SECONDS (30)]
#
# Everything happens in a temporary home on a private session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/gcc}")
seconds=${2:-30}
quiv="$build/bin/Quiv.app/Contents/MacOS/Quiv"
[ -x "$quiv" ] || { echo "focus_timer: no $quiv (build first)" >&2; exit 1; }

work=$(mktemp -d -t quiv-focus-bench.XXXXXX)
bus= agent=
cleanup() {
  [ -n "$agent" ] && kill "$agent" 2>/dev/null && wait "$agent" 2>/dev/null
  [ -n "$bus" ] && kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/runtime"
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$work/bus</listen>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address >"$work/address" 2>/dev/null &
bus=$!
while [ ! -s "$work/address" ]; do sleep 0.01; done
unset XDG_DATA_HOME LANGUAGE LC_ALL LC_MESSAGES DISPLAY WAYLAND_DISPLAY
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/address")

"$quiv" --headless &
agent=$!
for _ in $(seq 200); do "$quiv" focus status >/dev/null 2>&1 && break; sleep 0.05; done
"$quiv" focus status >/dev/null || { echo "focus_timer: the application does not answer" >&2; exit 1; }

# CPU milliseconds and voluntary context switches of the agent during $seconds seconds.
sample() {
  local before_cpu before_switches after_cpu after_switches ticks
  ticks=$(getconf CLK_TCK)
  before_cpu=$(awk '{print $14 + $15}' "/proc/$agent/stat")
  before_switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$agent/status")
  sleep "$seconds"
  after_cpu=$(awk '{print $14 + $15}' "/proc/$agent/stat")
  after_switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$agent/status")
  echo "$(( (after_cpu - before_cpu) * 1000 / ticks )) $(( after_switches - before_switches ))"
}

read -r idle_cpu idle_wakes < <(sample)
"$quiv" focus start >/dev/null
read -r running_cpu running_wakes < <(sample)
printf 'timer idle:    %4d ms CPU, %4d wake-ups in %d s\n' "$idle_cpu" "$idle_wakes" "$seconds"
printf 'focus running: %4d ms CPU, %4d wake-ups in %d s (%.2f wake-ups a second)\n' "$running_cpu" \
  "$running_wakes" "$seconds" "$(echo "$running_wakes / $seconds" | bc -l)"
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 5 --runs 100 --export-json "$work/status.json" "$quiv focus status" >/dev/null
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][0]; print(f\"Quiv focus status: median {r['median']*1000:.2f} ms\")" "$work/status.json"
fi
