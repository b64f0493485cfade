#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, JOBS of them at a time, each for
# SECONDS or RUNS inputs, whichever comes first (RUNS 0: no count), from its
# kept corpus, its seeds and its regression inputs, with its dictionary.
# The inputs a run finds go to a fresh folder and are then merged into the
# kept corpus (libFuzzer's -merge=1: only those that reach new edges), so the
# coverage one run reached is where the next one starts.
#
#   fuzz_run.sh BUILD_DIR SECONDS RUNS JOBS [TARGET...]   (default: every target)
#
# Per target in BUILD_DIR: fuzz_corpus/T (kept), fuzz_findings/T (crashes,
# leaks, timeouts) and fuzz_findings/T.log. The summary gives the inputs run,
# inputs a second, and the edges (cov) and features (ft) reached. Exits 1
# when any target has a finding.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

# The longest input of a target: text formats whose readers do work in
# proportion to lines times keys are held to a few pages; formats of a fixed
# size (height grids, maps, tables) or with large seeds take libFuzzer's choice.
max_len() {
  case $1 in
    settings|profile|zksetup|keybinding|lang|texturedb|skybox|animlist|des|stars) echo 8192 ;;
    menutext) echo 1024 ;;
    hlsl|shader_asm) echo 4096 ;;
    tga|bmp|image|video) echo 16384 ;;
    *) echo "" ;;
  esac
}

run_one() {
  local build=$1 seconds=$2 runs=$3 t=$4
  local exe=$build/fuzz/fuzz_$t kept=$build/fuzz_corpus/$t new=$build/fuzz_new/$t findings=$build/fuzz_findings/$t
  local log=$build/fuzz_findings/$t.log dict=$build/fuzz_dicts/$t.dict
  mkdir -p "$kept" "$findings"
  rm -rf "$new"
  mkdir -p "$new"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/")
  [ "$runs" -gt 0 ] && args+=(-runs="$runs")
  [ -f "$dict" ] && args+=(-dict="$dict")
  local len
  len=$(max_len "$t")
  [ -n "$len" ] && args+=(-max_len="$len")
  # The HLSL front end is a library the game guards against; under the
  # fuzzer it runs in process, and a crash in it must not end the run.
  [ "$t" = hlsl ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  local dirs=("$new" "$kept")
  [ -d "$build/fuzz_seeds/$t" ] && dirs+=("$build/fuzz_seeds/$t")
  [ -d "$root/tests/fuzz/regress/$t" ] && dirs+=("$root/tests/fuzz/regress/$t")
  [ -d "$root/tests/fuzz/corpus/$t" ] && dirs+=("$root/tests/fuzz/corpus/$t")
  local start=$SECONDS status=0
  touch "$findings/.start"
  "$exe" "${args[@]}" "${dirs[@]}" > "$log" 2>&1 || status=$?
  local took=$((SECONDS - start))
  # The new inputs that reach edges the kept corpus does not.
  if [ -n "$(ls -A "$new")" ]; then
    "$exe" -merge=1 -timeout=10 -rss_limit_mb=2048 "$kept" "$new" >> "$log.merge" 2>&1 || true
  fi
  rm -rf "$new"
  local execs cov ft
  execs=$(grep -h "stat::number_of_executed_runs" "$log" | tail -1 | awk '{print $2}')
  if [ -z "$execs" ]; then  # fork mode: the last status line
    execs=$(grep -hoE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  fi
  cov=$(grep -hoE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')
  ft=$(grep -hoE 'ft: [0-9]+' "$log" | tail -1 | awk '{print $2}')
  execs=${execs:-0}
  [ "$took" -gt 0 ] || took=1
  local found=0 guarded=0 f
  while IFS= read -r f; do
    # A crash inside the HLSL front end itself is one the game's guard (the
    # child process) catches: counted, kept, not a finding of the game.
    if [ "$t" = hlsl ] && { "$exe" -runs=1 -artifact_prefix="$findings/.rerun-" "$f" 2>&1 || true; } |
        grep -q "^SUMMARY: .* in glslang::"; then
      guarded=$((guarded + 1))
    else
      found=$((found + 1))
    fi
  done < <(find "$findings" -type f -newer "$findings/.start" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  rm -f "$findings"/.rerun-*
  # The fork mode of the HLSL target ends well after its crashes.
  [ "$t" = hlsl ] && [ "$found" -eq 0 ] && status=0
  local verdict=ok
  [ "$guarded" -gt 0 ] && verdict="ok ($guarded front-end crashes, guarded in the game)"
  if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then verdict="FINDING ($found files, exit $status)"; fi
  printf "%-14s %12s inputs %9s/s  cov %6s  ft %7s  corpus %6s  %s\n" "$t" "$execs" "$((execs / took))" \
    "${cov:--}" "${ft:--}" "$(ls "$kept" | wc -l)" "$verdict"
  [ "${verdict%% *}" = ok ]
}

if [ "${1:-}" = --one ]; then
  shift
  run_one "$@"
  exit
fi

build=$(cd "$1" && pwd)
seconds=$2 runs=$3 jobs=$4
shift 4
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("${f##*/fuzz_}"); done
fi
summary=$build/fuzz_findings/summary.txt
mkdir -p "$build/fuzz_findings"
printf "%s\n" "${targets[@]}" | xargs -P "$jobs" -I{} bash "$0" --one "$build" "$seconds" "$runs" {} | tee "$summary"
failed=$(grep -c FINDING "$summary" || true)
if [ "$failed" -gt 0 ]; then
  echo "Findings in $failed targets (logs and inputs in $build/fuzz_findings):"
  grep FINDING "$summary" | awk '{print "  " $1}'
  exit 1
fi
