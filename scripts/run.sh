#!/usr/bin/env bash
# The main job: installs what is missing, builds quivctl, the desktop application (the
# headless face Quiv and the window QuivDesktop) and the string bundle (the build's progress
# on standard error), and runs quivctl against the agent's embedded task store. Arguments
# go to quivctl; without any it lists the open tasks (quivctl starts the application,
# build/gcc/bin/Quiv.app, in the background: headless without a display).
#   scripts/run.sh add 买菜 --category life
#   scripts/run.sh list --all
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "run: building quivctl and the desktop application (both faces) in build/gcc" >&2
QUIV_BUILD_TARGETS="quivctl QuivAgentApp QuivDesktop QuivStringsBundle" \
  scripts/build.sh build/gcc -DCMAKE_CXX_COMPILER=g++ >&2
[ $# -gt 0 ] || set -- list
exec build/gcc/bin/quivctl "$@"
