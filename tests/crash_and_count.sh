#!/usr/bin/env bash
# Crash and count: quivctl adds from several workers at once while the agent is killed
# with SIGKILL again and again. Afterwards every add that quivctl reported with exit 0
# must be in the store exactly once, no title twice, and the store must pass SQLite's
# integrity_check. Prints the figures; exits 1 when any of that does not hold.
#
#   tests/crash_and_count.sh BIN_DIR [SECONDS=5] [WORKERS=8] [KILL_INTERVAL=0.1]
#
# BIN_DIR holds quivctl and Quiv.app (build/gcc/bin). Runs in a temporary HOME of its own,
# without a session bus; needs jq, sqlite3 and pgrep.
set -euo pipefail

bin=$(cd "$1" && pwd)
seconds=${2:-5}
workers=${3:-8}
interval=${4:-0.1}
quivctl=$bin/quivctl
agent=$(readlink -f "$bin/Quiv.app/Contents/MacOS/Quiv")

work=$(mktemp -d)
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME LANGUAGE LC_ALL
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
data=$HOME/.local/share/Quiv

# Whether the process is an agent of this HOME.
is_our_agent() {
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$agent" ] && grep -qz "^HOME=$HOME\$" "/proc/$1/environ" 2>/dev/null
}

# The agent that holds the lock now, if the lock file names a live agent of this HOME.
running_agent() {
  local pid
  pid=$(cat "$data/Agent.lock" 2>/dev/null) || return 0
  if [ -n "$pid" ] && is_our_agent "$pid"; then echo "$pid"; fi
  return 0
}

# Every agent of this HOME, a late start still waiting for the lock among them.
stop_every_agent() {
  local left=1
  while [ "$left" -gt 0 ]; do
    left=0
    for pid in $(pgrep -x Quiv); do
      if is_our_agent "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        left=1
      fi
    done
    [ "$left" -eq 0 ] || sleep 0.05
  done
}

cleanup() {
  stop_every_agent
  rm -rf "$work"
}
trap cleanup EXIT

worker() {
  local number=$1 i=0 end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    local title="w$number-$i"
    if "$quivctl" add "$title" >/dev/null 2>>"$work/errors"; then
      echo "$title" >>"$work/acknowledged-$number"
    else
      echo "$title" >>"$work/failed-$number"
    fi
    i=$((i + 1))
  done
}

killer() {
  local kills=0 end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    local pid
    pid=$(running_agent)
    if [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
    sleep "$interval"
  done
  echo "$kills" >"$work/kills"
}

"$quivctl" list >/dev/null
pids=()
for number in $(seq "$workers"); do
  worker "$number" &
  pids+=($!)
done
killer &
pids+=($!)
wait "${pids[@]}"

# The store as the next agent reads it.
"$quivctl" list --all | jq -r '.tasks[].title' | sort >"$work/stored"
stop_every_agent
integrity=$(sqlite3 "$data/Tasks.sqlite" "PRAGMA integrity_check")

cat "$work"/acknowledged-* 2>/dev/null | sort >"$work/acknowledged" || true
cat "$work"/failed-* 2>/dev/null | sort >"$work/failed" || true
acknowledged=$(wc -l <"$work/acknowledged")
failed=$(wc -l <"$work/failed")
lost=$(comm -23 "$work/acknowledged" <(sort -u "$work/stored") | wc -l)
doubled=$(uniq -d "$work/stored" | wc -l)
failed_but_stored=$(comm -12 "$work/failed" <(sort -u "$work/stored") | wc -l)

echo "crash and count: $seconds s, $workers workers, $(cat "$work/kills") agent kills"
echo "  adds acknowledged (exit 0): $acknowledged, failed: $failed (of which stored: $failed_but_stored)"
echo "  lost: $lost, doubled: $doubled, integrity_check: $integrity"
if [ -s "$work/errors" ]; then
  echo "  quivctl errors:"
  sort "$work/errors" | cut -c1-120 | uniq -c | sort -rn | head -5 | sed 's/^/    /'
fi

[ "$acknowledged" -gt 0 ] && [ "$lost" -eq 0 ] && [ "$doubled" -eq 0 ] && [ "$integrity" = ok ]
