#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and runs quivctl against the
# desktop agent's embedded task store. Arguments go to quivctl; without any it lists the
# open tasks (quivctl starts the agent, build/gcc/bin/Quiv.app, in the background).
#   scripts/run.sh add 买菜 --category life
#   scripts/run.sh list --all
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
[ $# -gt 0 ] || set -- list
exec build/gcc/bin/quivctl "$@"
