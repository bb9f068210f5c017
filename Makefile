# The newcomer's entry points. Each target installs missing packages first.
JOBS ?= $(shell nproc)

.PHONY: deps run run-sample test bench bench-smoke fuzz clean

deps:
	@scripts/install-deps

# The game runs in its data folder with the Europe campaign's folder searched first, so the menu's campaign
# is the Europe map; CORVESSA_FRAMES=N ends it after N frames.
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd data/sample && CORVESSA_DATA=../europa $(CURDIR)/build/release/src/corvessa

# The same game on the small sample campaign alone (13 land provinces, 3 seas), the one most tests play.
run-sample: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd data/sample && $(CURDIR)/build/release/src/corvessa

# The OpenGL screenshot tests need a display: the suite runs inside a virtual one (Mesa's software renderer).
# -noreset: by default the server resets whenever its last client leaves, and a test connecting during that
# reset found no display or was cut off by SIGPIPE.
test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --preset ci -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@failed=""; for b in build/bench/bench/bench_*; do echo "== $$b"; "$$b" || failed="$$failed $$(basename $$b)"; done; \
		if [ -n "$$failed" ]; then echo "== failed:$$failed"; exit 1; fi; echo "== every benchmark ran to its end"

# Every program once with its shortest settings (one iteration a case, goals printed but not meaningful): a
# crash or a failed case shows within a minute or two.
bench-smoke: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@failed=""; for b in build/bench/bench/bench_*; do echo "== $$b"; \
		"$$b" --benchmark_min_time=0 > build/bench/$$(basename $$b).smoke.log 2>&1 \
			|| { tail -n 20 build/bench/$$(basename $$b).smoke.log; failed="$$failed $$(basename $$b)"; }; done; \
		if [ -n "$$failed" ]; then echo "== failed:$$failed"; exit 1; fi; echo "== every benchmark ran to its end"

FUZZ_SECONDS ?= 60
# Every target runs for its time even when another found something; the findings are listed at the end, their
# inputs kept in build/fuzz/findings/. A target starts from its seeds and from fuzz/findings/<target>/ (past
# findings, see its README). A target's <target>.lsan.supp beside its source suppresses leaks of the libraries
# it uses.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/findings; found=""; \
	for f in build/fuzz/fuzz/fuzz_*; do \
		name=$$(basename $$f); corpus=build/fuzz/corpus/$$name; mkdir -p $$corpus; \
		seeds=""; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
		[ -d fuzz/findings/$$name ] && seeds="$$seeds fuzz/findings/$$name"; \
		supp=$$(find fuzz -name "$$name.lsan.supp" | head -n 1); \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		if LSAN_OPTIONS=$${supp:+suppressions=$(CURDIR)/$$supp} "$$f" -max_total_time=$(FUZZ_SECONDS) \
			-print_final_stats=1 -artifact_prefix=build/fuzz/findings/$$name- $$corpus $$seeds \
			> build/fuzz/$$name.log 2>&1; then \
			grep -E '^stat::(number_of_executed_units|new_units_added)' build/fuzz/$$name.log; \
		else \
			tail -n 40 build/fuzz/$$name.log; found="$$found $$name"; \
		fi; \
	done; \
	if [ -n "$$found" ]; then echo "== found something:$$found (logs in build/fuzz/)"; exit 1; fi; \
	echo "== no target found anything"

clean:
	rm -rf build
