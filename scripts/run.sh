#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and runs quivctl with the
# given arguments (the help text when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
exec build/gcc/bin/quivctl "$@"
