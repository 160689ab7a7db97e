#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# once with g++ and once with clang-16 under AddressSanitizer and UndefinedBehaviorSanitizer.
# The JSON parsing test suite (nst/JSONTestSuite) runs when QUIV_JSON_TEST_SUITE_DIR names a
# copy of it (as .ci/run does); without it those tests are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
json_suite=${QUIV_JSON_TEST_SUITE_DIR:-}
if [ -n "$json_suite" ]; then
  json_suite=$(realpath -e "$json_suite")
  echo "== JSON test suite: $json_suite"
else
  echo "== JSON test suite: skipped (QUIV_JSON_TEST_SUITE_DIR names no copy of nst/JSONTestSuite)"
fi

jobs=$(nproc)
run_suite() {
  local build_dir=$1; shift
  echo "== $build_dir"
  scripts/build.sh "$build_dir" -DQUIV_JSON_TEST_SUITE_DIR="$json_suite" "$@"
  ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --timeout 300
}

run_suite build/gcc -DCMAKE_CXX_COMPILER=g++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DCMAKE_CXX_COMPILER=clang++-16 -DQUIV_SANITIZE=ON -DQUIV_BUILD_BENCHMARKS=OFF

# Every libFuzzer target, for a bounded time each.
scripts/fuzz.sh "${QUIV_FUZZ_SECONDS:-30}"

# The installed tree: staged install, the library used from outside, the manual page, the
# Debian packages, and the installed quivctl against the installed agent.
scripts/check-install.sh
[ -n "$json_suite" ] || echo "test: all passed; the JSON test suite was skipped (set QUIV_JSON_TEST_SUITE_DIR to run it)"
