#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh BUILD_DIR [extra CMake arguments...]
# Set QUIV_BUILD_TARGETS (space-separated) to build only those targets. The tree is
# configured on every call, so new -D options take effect on an existing directory;
# warnings are errors here, as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1; shift
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
targets=()
for target in ${QUIV_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" "${targets[@]}" -- -j"$(nproc)"
