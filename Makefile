# The two commands of the README, plus a few developer targets.
JOBS ?= $(shell nproc)

.PHONY: all deps play test test-release build-dev build-release bench fuzz fuzz-long fuzz-keep fuzz-coverage clean

all: build-dev

deps:
	@bash scripts/deps.sh

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Builds everything with the sanitizers, builds the demo data and runs every
# test once; a failing test fails the run. The program tests (label
# "program") drive the game under Xvfb with key and click scripts, which a
# fully loaded machine can outpace: one that fails is listed and run once
# more, and one that fails twice fails the run.
test: build-dev
	bash scripts/test_run.sh dev $(JOBS)

# The same for the optimised build (its own tests run there, such as the
# large fleet comparisons).
test-release: build-release
	bash scripts/test_run.sh release $(JOBS)

# Builds the optimised game, its tools and its demo data (no tests, no
# benchmarks, no fuzz corpora) and starts it in a framed window. The release
# tree is configured once: its build runs CMake again by itself when a CMake
# file changed, and a change of the presets configures it anew (after the
# packages are there, also under make -j).
build/release/build.ninja: CMakePresets.json | deps
	cmake --preset release
	touch $@

play: deps build/release/build.ninja
	cmake --build --preset play -j $(JOBS)
	cd build/release/data && ../talvorn -w1

bench: build-release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Runs every fuzz target (clang-16 and libFuzzer, build/fuzz) over its kept
# corpus, seeds and regression inputs, with its dictionary, for FUZZ_SECONDS
# each, FUZZ_JOBS targets at a time (default: one per core). FUZZ_RUNS stops
# a target after that many inputs (0: no count); FUZZ_TARGETS names a few
# ("settings lang"). The inputs that reach new edges are merged into the kept
# corpus build/fuzz/fuzz_corpus/<target>, so each run starts where the last
# one ended; findings go to build/fuzz/fuzz_findings/<target>, the table of
# inputs a second and edges to build/fuzz/fuzz_findings/summary.txt. With
# FUZZ_RUNS, a target too slow to reach the count in FUZZ_SECONDS is split
# over several processes; FUZZ_END_AT (seconds since 1970) ends them all by
# that time.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)
FUZZ_RUNS ?= 0
FUZZ_TARGETS ?=
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_all
	bash scripts/fuzz_run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_RUNS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# The long run: at least a million inputs per target (or two hours), on
# every core, its corpus merged as above.
fuzz-long:
	$(MAKE) fuzz FUZZ_RUNS=1000000 FUZZ_SECONDS=7200

# The smallest set of each target's corpus inputs (at most 8 KiB each) that
# reaches every edge the whole corpus reaches, kept in tests/fuzz/corpus (commit it):
# the next checkout's runs start from there.
fuzz-keep:
	bash scripts/fuzz_keep.sh build/fuzz $(FUZZ_TARGETS)

# Edges of each reader reached by its fuzz corpus (run `make fuzz` first).
fuzz-coverage:
	bash scripts/fuzz_coverage.sh build/fuzz $(FUZZ_TARGETS)

clean:
	rm -rf build
