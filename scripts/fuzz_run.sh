#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, JOBS fuzzer processes at a time,
# each target for SECONDS or RUNS inputs, whichever comes first (RUNS 0: no
# count), from its kept corpus, its seeds and its regression inputs, with its
# dictionary. The inputs a run finds go to a fresh folder and are then merged
# into the kept corpus (libFuzzer's -merge=1: only those that reach new
# edges), so the coverage one run reached is where the next one starts.
#
#   fuzz_run.sh BUILD_DIR SECONDS RUNS JOBS [TARGET...]   (default: every target)
#
# With FUZZ_END_AT set (a time in seconds since 1970), every process ends by
# then: a long run on a shared machine that must be over at a given hour.
#
# A target whose rate in the last summary would not reach RUNS in SECONDS is
# split over several processes (at most JOBS), each running its share of
# RUNS; they share the target's folder of new inputs (libFuzzer reloads it),
# and the summary sums their inputs.
#
# Per target in BUILD_DIR: fuzz_corpus/T (kept), fuzz_findings/T (crashes,
# leaks, timeouts) and fuzz_findings/T.log (T.N.log for each process of a
# split target). The summary (fuzz_findings/summary.txt, the last line of
# each target run) gives the inputs run, inputs a second of one
# process (wall time) and per CPU-second of the fuzzer processes (the fair
# figure on a machine other work shares), and the edges (cov) and features
# (ft) reached. Exits 1 when any target has a finding.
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
    tga|bmp|image|video|clip_sound|font) echo 16384 ;;
    command_line) echo 1024 ;;
    # A sample's reader does work in proportion to its frames: a few pages
    # reach every chunk and every branch of the decoders.
    wav) echo 8192 ;;
    *) echo "" ;;
  esac
}

# The longest an input may take (seconds of wall time) before it counts as
# a hang. A script input runs chains of blocks that their instruction budget
# bounds, but its dearest actions (a new career builds the player's whole
# state) make an input of a few seconds under the sanitizers, more on a
# loaded machine.
timeout_of() {
  case $1 in
    script) echo 30 ;;
    *) echo 10 ;;
  esac
}

# One fuzzer process of target T: share N of SHARES, RUNS inputs (0: no
# count). Its figures go to fuzz_findings/.stats/T.N: inputs, wall seconds,
# CPU seconds, cov, ft, exit status.
run_share() {
  local build=$1 seconds=$2 runs=$3 t=$4 n=$5 shares=$6
  local exe=$build/fuzz/fuzz_$t kept=$build/fuzz_corpus/$t new=$build/fuzz_new/$t findings=$build/fuzz_findings/$t
  local log=$build/fuzz_findings/$t.log dict=$build/fuzz_dicts/$t.dict
  [ "$shares" -gt 1 ] && log=$build/fuzz_findings/$t.$n.log
  # FUZZ_END_AT (seconds since 1970): no process runs past it, however
  # long its share; one that would start after it runs nothing.
  if [ -n "${FUZZ_END_AT:-}" ]; then
    local left=$((FUZZ_END_AT - $(date +%s)))
    [ "$left" -lt "$seconds" ] && seconds=$left
  fi
  if [ "$seconds" -le 0 ]; then
    echo "0 0 0 0 0 0" > "$build/fuzz_findings/.stats/$t.$n"
    return
  fi
  # -print_funcs=0: no NEW_FUNC lines, whose names cost a symbolizer child
  # reading the program's debug information in every process; the
  # sanitizers' reports of a finding are symbolized all the same.
  # -close_fd_mask=2: what the game and its libraries print about each input
  # (a damaged save, a broken MPEG frame) goes nowhere; libFuzzer's lines and
  # the sanitizers' reports still reach the log. A long run of the WAV reader
  # wrote 5 KB of decoder notes an input, 39 GB in all.
  local args=(-max_total_time="$seconds" -timeout="$(timeout_of "$t")" -rss_limit_mb=2048 -print_final_stats=1 -print_funcs=0
              -close_fd_mask=2 -artifact_prefix="$findings/")
  [ "$runs" -gt 0 ] && args+=(-runs="$runs")
  [ -f "$dict" ] && args+=(-dict="$dict")
  # Each process of a split target starts from its own point of the seeds.
  [ "$shares" -gt 1 ] && args+=(-seed="$((n * 7919 + 1))")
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
  local start=$SECONDS status=0 cpu
  # The CPU time of the fuzzer process and its children (user + system).
  cpu=$( { TIMEFORMAT='%U %S'; time "$exe" "${args[@]}" "${dirs[@]}" > "$log" 2>&1; } 2>&1 ) || status=$?
  local took=$((SECONDS - start))
  local execs cov ft
  execs=$(grep -h "stat::number_of_executed_\(runs\|units\)" "$log" | tail -1 | awk '{print $2}')
  if [ -z "$execs" ]; then  # fork mode: the last status line
    execs=$(grep -hoE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  fi
  cov=$(grep -hoE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')
  ft=$(grep -hoE 'ft: [0-9]+' "$log" | tail -1 | awk '{print $2}')
  cpu=$(echo "$cpu" | tail -1 | awk '{printf "%.2f", $1 + $2}')
  echo "${execs:-0} $took ${cpu:-0} ${cov:-0} ${ft:-0} $status" > "$build/fuzz_findings/.stats/$t.$n"
}

# After every process of target T has ended: merges its new inputs into the
# kept corpus, counts its findings and prints its summary line.
finish_target() {
  local build=$1 t=$2
  local exe=$build/fuzz/fuzz_$t kept=$build/fuzz_corpus/$t new=$build/fuzz_new/$t findings=$build/fuzz_findings/$t
  local log=$build/fuzz_findings/$t.log
  # The new inputs that reach edges the kept corpus does not.
  if [ -n "$(ls -A "$new" 2>/dev/null)" ]; then
    "$exe" -merge=1 -timeout="$(timeout_of "$t")" -rss_limit_mb=2048 "$kept" "$new" > "$log.merge" 2>&1 || true
  fi
  rm -rf "$new"
  local execs=0 took=0 cpu=0 cov=0 ft=0 status=0 shares=0 e w c v f s
  while read -r e w c v f s; do
    execs=$((execs + e))
    took=$((took + w))
    cpu=$(awk -v a="$cpu" -v b="$c" 'BEGIN {print a + b}')
    [ "$v" -gt "$cov" ] && cov=$v
    [ "$f" -gt "$ft" ] && ft=$f
    [ "$s" -ne 0 ] && status=$s
    shares=$((shares + 1))
  done < <(cat "$build/fuzz_findings/.stats/$t".* 2>/dev/null)
  [ "$took" -gt 0 ] || took=1
  local per_cpu
  per_cpu=$(awk -v e="$execs" -v c="$cpu" 'BEGIN {if (c > 0) printf "%d", e / c; else print "-"}')
  local found=0 guarded=0 file
  while IFS= read -r file; do
    # A crash inside the HLSL front end itself is one the game's guard (the
    # child process) catches: counted, kept, not a finding of the game.
    if [ "$t" = hlsl ] && { "$exe" -runs=1 -artifact_prefix="$findings/.rerun-" "$file" 2>&1 || true; } |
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
  printf "%-14s %12s inputs %9s/s %9s/cpu-s  cov %6s  ft %7s  corpus %6s  procs %2s  %s\n" "$t" "$execs" \
    "$((execs / took))" "$per_cpu" "$cov" "$ft" "$(ls "$kept" | wc -l)" "$shares" "$verdict"
}

# The build folder is made absolute first: a merge whose harness changes
# folder would not find the corpus by a relative path.
case "${1:-}" in
  --share) shift; b=$(cd "$1" && pwd); shift; run_share "$b" "$@"; exit ;;
  --finish) shift; b=$(cd "$1" && pwd); shift; finish_target "$b" "$@"; exit ;;
esac

build=$(cd "$1" && pwd)
seconds=$2 runs=$3 jobs=$4
shift 4
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("${f##*/fuzz_}"); done
fi
summary=$build/fuzz_findings/summary.txt
mkdir -p "$build/fuzz_findings/.stats"

# The rate of one process of a target in the last summary (0: unknown).
last_rate() {
  [ -f "$summary" ] || { echo 0; return; }
  awk -v t="$1" '$1 == t && $4 ~ /\/s$/ {sub("/s", "", $4); print $4 + 0; found = 1; exit}
                 END {if (!found) print 0}' "$summary"
}

# One line per fuzzer process: expected seconds, target, share, shares,
# inputs of the share; the longest first, so that the slow targets do not
# end the run alone.
plan=$(mktemp)
for t in "${targets[@]}"; do
  kept=$build/fuzz_corpus/$t findings=$build/fuzz_findings/$t
  mkdir -p "$kept" "$findings"
  rm -rf "$build/fuzz_new/$t"
  mkdir -p "$build/fuzz_new/$t"
  touch "$findings/.start"
  rm -f "$build/fuzz_findings/$t".*log
  # Only this target's figures: another run on the same build may have
  # shares of its own targets ended and waiting for their finish.
  rm -f "$build/fuzz_findings/.stats/$t".*
  rate=$(last_rate "$t") shares=1
  # Split only where the count is the goal and the last rate falls short of
  # it (with a tenth to spare). Each process of the HLSL target is a fork-mode
  # parent of its own, which stops after its share as well.
  if [ "$runs" -gt 0 ] && [ "$rate" -gt 0 ]; then
    shares=$(awk -v r="$runs" -v q="$rate" -v s="$seconds" 'BEGIN {n = r / (q * s * 0.9); n = (n == int(n)) ? n : int(n) + 1; print (n < 1) ? 1 : n}')
    [ "$shares" -gt "$jobs" ] && shares=$jobs
  fi
  expected=$seconds
  if [ "$runs" -gt 0 ] && [ "$rate" -gt 0 ]; then
    expected=$(awk -v r="$runs" -v q="$rate" -v s="$seconds" -v n="$shares" 'BEGIN {e = r / n / q; printf "%d", (e < s) ? e : s}')
  fi
  for ((n = 1; n <= shares; n++)); do
    share=$runs
    [ "$runs" -gt 0 ] && share=$(( (runs + shares - n) / shares ))
    echo "$expected $t $n $shares $share" >> "$plan"
  done
done
sort -k1,1nr -s "$plan" | while read -r _ t n shares share; do echo "$t $n $shares $share"; done |
  xargs -P "$jobs" -L 1 bash -c 'bash "$0" --share "$1" "$2" "$6" "$3" "$4" "$5"' "$0" "$build" "$seconds"
rm -f "$plan"
results=$(mktemp)
printf "%s\n" "${targets[@]}" | xargs -P "$jobs" -I{} bash "$0" --finish "$build" {} | sort > "$results"
cat "$results"
# The summary keeps the last line of every target: those of this run, and
# those of targets it did not run. Runs on one build at once take turns.
{
  flock 9
  {
    cat "$results"
    [ -f "$summary" ] && awk 'NR == FNR {ran[$1] = 1; next} !($1 in ran)' "$results" "$summary"
  } | sort > "$summary.new"
  mv "$summary.new" "$summary"
} 9> "$summary.lock"
failed=$(grep -c FINDING "$results" || true)
if [ "$failed" -gt 0 ]; then
  echo "Findings in $failed targets (logs and inputs in $build/fuzz_findings):"
  grep FINDING "$results" | awk '{print "  " $1}'
  rm -f "$results"
  exit 1
fi
rm -f "$results"
