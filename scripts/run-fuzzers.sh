#!/usr/bin/env bash
# Runs each fuzz target of a build made with -DQUILLMERE_BUILD_FUZZERS=ON for a
# while, starting from its seeds (fuzz/corpus/NAME) and the inputs that once
# found a fault (fuzz/regressions/NAME). Fails on a crash, a sanitizer report,
# a failed check of a target or an input slower than the per-input limit.
# A failing input is kept in BUILD/fuzz-findings/NAME/: add it to
# fuzz/regressions/NAME/ with the fix, and a unit test for the fault.
#
#   scripts/run-fuzzers.sh BUILD [SECONDS_PER_TARGET]
set -euo pipefail
build=$(realpath "${1:?usage: run-fuzzers.sh BUILD [SECONDS_PER_TARGET]}")
seconds=${2:-30}
cd "$(dirname "$0")/.."

# name and the longest input to try: long enough that work growing faster
# than the input shows as a slow input.
targets=(
  "markdown 32768"
  "inline_markdown 32768"
  "text_decoding 8192"
  "organization 8192"
  "session 8192"
)

failed=()
for entry in "${targets[@]}"; do
  read -r name max_len <<<"$entry"
  findings="$build/fuzz-findings/$name"
  corpus=$(mktemp -d)
  rm -rf "$findings" && mkdir -p "$findings"
  inputs=("fuzz/corpus/$name")
  [ -d "fuzz/regressions/$name" ] && inputs+=("fuzz/regressions/$name")
  echo "fuzzing $name for ${seconds}s"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${inputs[@]}" >"$findings/log" 2>&1; then
    tail -n 60 "$findings/log"
    echo "fuzz_$name found a fault; the input is in $findings/"
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units|^Done' "$findings/log" || true
  fi
  rm -rf "$corpus"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]}"
  exit 1
fi
