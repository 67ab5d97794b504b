# Thin wrapper over the CMake presets; see README.md.
.PHONY: play test docs deps build-release build-asan fuzz bench clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# Only the runner and what it links: playing needs no tests or benchmarks.
play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target korvath
	scripts/play

test: build-asan
	ctest --preset asan

# docs/components.md, from the schema.
docs: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target components-doc

bench: build-release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_scene_loader fuzz_save_file fuzz_scripted_input
	scripts/run-fuzz

clean:
	rm -rf build
