# The two commands of the README, plus a few developer targets.
JOBS ?= $(shell nproc)

.PHONY: all deps play test build-dev build-release bench clean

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

clean:
	rm -rf build
