#!/usr/bin/env bash
# Each public header compiles on its own with C++20, and below C++20 stops at once with
# the message that names the language level it needs.
#   public_headers_test.sh COMPILER INCLUDE_DIR GENERATED_INCLUDE_DIR
set -uo pipefail
compiler=$1 include_dir=$2 generated_dir=$3
failed=0
for header in "$include_dir"/quiv/*.hpp "$generated_dir"/quiv/*.hpp; do
  name=quiv/$(basename "$header")
  if ! output=$(printf '#include "%s"\n' "$name" |
      "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$include_dir" -I"$generated_dir" -x c++ - 2>&1); then
    echo "FAIL: $name does not compile on its own with C++20:"; echo "$output"; failed=1
  fi
  output=$(printf '#include "%s"\n' "$name" |
      "$compiler" -std=c++17 -fsyntax-only -I"$include_dir" -I"$generated_dir" -x c++ - 2>&1)
  first_error=$(grep -m1 'error' <<<"$output")
  if [[ $first_error != *"QuivCore's headers need C++20 or later"* ]]; then
    echo "FAIL: $name below C++20 does not stop first with the C++20 message: $first_error"; failed=1
  fi
done
[ $failed -eq 0 ] && echo "ok: every public header compiles with C++20 and refuses C++17 clearly"
exit $failed
