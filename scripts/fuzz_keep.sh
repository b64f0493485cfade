#!/usr/bin/env bash
# Keeps the coverage of the fuzz runs in the repository: for each target, the
# smallest set of inputs (libFuzzer's -set_cover_merge=1) of its build corpus
# and its kept inputs in tests/fuzz/corpus/<target> that reaches every edge
# they reach, inputs of at most MAX_BYTES (8192) each, replaces
# tests/fuzz/corpus/<target>. Edges, not hit counts (-use_counters=0): a
# third of the inputs, and the build's corpus keeps the counts from run to
# run. `make fuzz` starts from these, `make test` replays them.
#
#   fuzz_keep.sh BUILD_DIR [TARGET...]   (default: every target)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
max=${MAX_BYTES:-8192}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("${f##*/fuzz_}"); done
fi
for t in "${targets[@]}"; do
  exe=$build/fuzz/fuzz_$t kept=$root/tests/fuzz/corpus/$t
  [ -x "$exe" ] || continue
  pool=$(mktemp -d) merged=$(mktemp -d)
  for d in "$build/fuzz_corpus/$t" "$kept"; do
    [ -d "$d" ] && find "$d" -type f -size -$((max + 1))c -exec cp -n {} "$pool/" \;
  done
  if [ -n "$(ls -A "$pool")" ]; then
    "$exe" -set_cover_merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$merged" "$pool" > "$build/fuzz_findings/$t.keep.log" 2>&1
    rm -rf "$kept"
    mkdir -p "$kept"
    cp "$merged"/* "$kept/" 2>/dev/null || true
  fi
  printf "%-14s %5s inputs %8s bytes\n" "$t" "$(ls "$kept" 2>/dev/null | wc -l)" "$(du -sb "$kept" 2>/dev/null | cut -f1)"
  rm -rf "$pool" "$merged"
done
