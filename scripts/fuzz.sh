#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-16 (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time: scripts/fuzz.sh [SECONDS_PER_TARGET] (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh
build_dir=build/fuzz
scripts/build.sh "$build_dir" -DCMAKE_CXX_COMPILER=clang++-16 -DQUIV_SANITIZE=ON -DQUIV_BUILD_FUZZERS=ON \
  -DQUIV_BUILD_TESTS=OFF -DQUIV_BUILD_BENCHMARKS=OFF -DQUIV_BUILD_DESKTOP=OFF
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
for source in "${targets[@]}"; do
  name=$(basename "$source" .cpp)
  corpus="$build_dir/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "== $name (${seconds}s)"
  "$build_dir/bin/$name" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"$build_dir/$name.log" \
    || { tail -50 "$build_dir/$name.log"; exit 1; }
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$build_dir/$name.log" | tail -1 || true
done
