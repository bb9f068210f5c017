# The newcomer's entry points. Each target installs missing packages first.
JOBS ?= $(shell nproc)

.PHONY: deps run test bench fuzz clean

deps:
	@scripts/install-deps

# The game runs in its data folder; CORVESSA_FRAMES=N ends it after N frames.
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd data/sample && $(CURDIR)/build/release/src/corvessa

# The OpenGL screenshot tests need a display: the suite runs inside a virtual one (Mesa's software renderer).
test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset ci -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do echo "== $$b"; "$$b" || exit 1; done

FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/fuzz_*; do \
		name=$$(basename $$f); corpus=build/fuzz/corpus/$$name; mkdir -p $$corpus; \
		seeds=""; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		"$$f" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$corpus $$seeds > build/fuzz/$$name.log 2>&1 \
			|| { tail -n 40 build/fuzz/$$name.log; exit 1; }; \
		grep -E '^stat::(number_of_executed_units|new_units_added)' build/fuzz/$$name.log; \
	done

clean:
	rm -rf build
