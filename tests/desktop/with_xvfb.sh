#!/usr/bin/env bash
# Runs a command with a private X server of its own: Xvfb on a free display number, given
# to the command as QUIV_TEST_DISPLAY (the test programs pass it on as DISPLAY to what they
# start). The server is stopped when the command ends; the command's status is the result.
#   tests/desktop/with_xvfb.sh build/gcc/bin/agent_commands_test
set -euo pipefail
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
read -r -t 10 -u "$displayfd" number || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
# libxkbcommon-x11 (Qt's keyboard on X11) reads the keymap's names with strndup from
# buffers that hold no terminating NUL, which AddressSanitizer's strict string checks take
# for overflows; under X those checks are left to the runs without a display.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}; fi
QUIV_TEST_DISPLAY=":$number" "$@"
