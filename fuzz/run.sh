#!/usr/bin/env bash
# Runs every fuzz target for a few seconds on its committed seeds (fuzz/corpus/<target>), keeping
# what it finds in the build folder. A crash stops the run with the target's report.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-build/fuzz}"
seconds="${2:-3}"
for seeds in "$here"/corpus/*/; do
  name="$(basename "$seeds")"
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "fuzz_$name: ${seconds}s"
  log="$build/fuzz_$name.log"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz_$name-" "$work" "$seeds" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$name failed; the input is in $build/fuzz_$name-*, the whole log in $log" >&2
    exit "$status"
  fi
  tail -n 1 "$log"
done
