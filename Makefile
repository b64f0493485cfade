# The two commands of the README, plus a few developer targets.
JOBS ?= $(shell nproc)

.PHONY: all deps play test build-dev build-release bench fuzz fuzz-coverage clean

all: build-dev

deps:
	@bash scripts/deps.sh

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Builds everything with the sanitizers, builds the demo data and runs every test.
test: build-dev
	ctest --preset dev -j $(JOBS)

# Builds the optimised game and its demo data and starts it in a framed window.
play: build-release
	cd build/release/data && ../talvorn -w1

bench: build-release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Runs every fuzz target over its seeds and regression inputs for FUZZ_SECONDS
# each (clang-16 and libFuzzer, build/fuzz). New inputs collect in
# build/fuzz/fuzz_corpus/<target>, crashes in build/fuzz/fuzz_findings/<target>.
# Paths are absolute: the targets work inside a temporary folder of their own.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_all
	@failed=""; for f in build/fuzz/fuzz/fuzz_*; do \
	  t=$${f##*/fuzz_}; \
	  mkdir -p build/fuzz/fuzz_corpus/$$t build/fuzz/fuzz_findings/$$t tests/fuzz/regress/$$t; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/build/fuzz/fuzz_findings/$$t/ $(CURDIR)/build/fuzz/fuzz_corpus/$$t \
	    $(CURDIR)/build/fuzz/fuzz_seeds/$$t $(CURDIR)/tests/fuzz/regress/$$t \
	    > build/fuzz/fuzz_findings/$$t.log 2>&1 || failed="$$failed $$t"; \
	  grep -h "stat::number_of_executed_runs\|cov:" build/fuzz/fuzz_findings/$$t.log | tail -2; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings in:$$failed (logs in build/fuzz/fuzz_findings)"; exit 1; fi

# Edges of each reader reached by its fuzz corpus (run `make fuzz` first).
fuzz-coverage:
	bash scripts/fuzz_coverage.sh build/fuzz

clean:
	rm -rf build
