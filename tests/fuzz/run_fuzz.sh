#!/usr/bin/env bash
# Runs the entry rule's fuzz target for SECONDS (default 60) from the
# committed corpus. New coverage goes to a scratch corpus under the build
# folder; an input that crashes or disagrees with the model is copied into
# tests/fuzz/corpus/ (commit it: it stays a regression input) and fails the run.
#   tests/fuzz/run_fuzz.sh [SECONDS]    (after: cmake --workflow --preset fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
target=build/fuzz/tests/fuzz/matrix_sum_fuzz_read_number
scratch=build/fuzz/scratch_corpus
artifacts=build/fuzz/artifacts
rm -rf "$scratch" "$artifacts"
mkdir -p "$scratch" "$artifacts"

status=0
"$target" "$scratch" tests/fuzz/corpus -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >build/fuzz/fuzz.log 2>&1 || status=$?

grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    build/fuzz/fuzz.log || true
found=0
for artifact in "$artifacts"/*; do
    [[ -e $artifact ]] || continue
    name=found-$(basename "$artifact")
    cp "$artifact" "tests/fuzz/corpus/$name"
    echo "fuzz: $artifact failed; kept as tests/fuzz/corpus/$name (commit it)" >&2
    found=1
done
if ((status != 0 || found != 0)); then
    tail -n 40 build/fuzz/fuzz.log >&2
    exit 1
fi
echo "fuzz: no crash and no disagreement with the model in ${seconds} s"
