# The two commands a newcomer needs: `make run` and `make test`.
# Both install missing system packages first, then configure and build.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan
# Tests that hand work between threads, run again under ThreadSanitizer.
THREAD_TESTS = test_platform_render:RenderSystemTest.PicturesNewToTheFrame* test_platform_core:MainThreadTest.* test_locks:LocksTest.ReadyAd* test_screenshot:ScreenshotPopupTest.* test_platform_ads:HouseAdServiceTest.* test_ads:AdsTest.*
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
# Seconds per fuzz target in `make fuzz`.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = scene anim localization prefs richtext script picture houseads album sound files font
# `make soak`: kills of the whole game, and seconds of random play.
SOAK_KILLS ?= 200
SOAK_SECONDS ?= 600
# `make test` runs the browser tests too where their tools are (emscripten, a Chromium, node), and
# always on CI, which installs them: WEB_TESTS=yes or WEB_TESTS=no decides by hand.
CHROMIUM_FOUND = $(or $(DRESSUP_CHROMIUM),$(shell command -v chromium || command -v chromium-browser))
WEB_TESTS ?= $(if $(CI),yes,$(if $(and $(shell command -v emcc),$(CHROMIUM_FOUND),$(shell command -v node)),yes,no))

.PHONY: all deps build run test test-threads test-web web-test-tools bench-web bench check format format-check clean web web-run

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_TESTS=OFF

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/dressup $(ARGS)

check: build
	$(BUILD)/bin/dressup --check

# The thread tests run first, the browser tests last.
test: deps format-check test-threads
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true ctest --output-on-failure -j $(JOBS)
	@if [ "$(WEB_TESTS)" = yes ]; then $(MAKE) --no-print-directory test-web; \
	  else echo "make test: no browser tests (they need emscripten, chromium and node: scripts/install-deps --web)"; fi

# The browser build in the system's headless Chromium, driven by touch from node (tests/web), and
# its pictures against the native game's. playwright-core comes from npm and downloads no browser.
test-web: web
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_TESTS=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS) --target dressup
	@$(MAKE) --no-print-directory web-test-tools
	cd tests/web && DRESSUP_NATIVE=$(CURDIR)/$(TEST_BUILD)/bin/dressup DRESSUP_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) \
	  node --test --test-timeout=180000 browser.test.js

test-threads: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_TSAN=ON -DDRESSUP_TESTS=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(foreach t,$(THREAD_TESTS),$(firstword $(subst :, ,$(t))))
	@set -e; for t in $(THREAD_TESTS); do \
	  bin=$${t%%:*}; filter=$${t#*:}; \
	  echo "== $$bin under ThreadSanitizer ($$filter)"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/$$bin --gtest_filter="$$filter"; \
	done

# The browser build: the game, its packed content and its page in $(WEB_BUILD)/. The libraries
# are built once from Debian's sources (scripts/build-web-libs) and kept outside the tree.
# emscripten's node tools need NODE_PATH.
web:
	@scripts/install-deps --web >/dev/null
	@export NODE_PATH=/usr/share/nodejs; libs=$$(scripts/build-web-libs --prefix) && \
	  if ! grep -qs "DRESSUP_WEB_LIBS:PATH=$$libs$$" $(WEB_BUILD)/CMakeCache.txt; then \
	    emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	      -DDRESSUP_TESTS=OFF -DDRESSUP_WEB_LIBS=$$libs >/dev/null; fi && \
	  cmake --build $(WEB_BUILD) -j $(JOBS)

# playwright-core, as tests/web/package-lock.json pins it.
web-test-tools:
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }

# The browser build's sizes, page load times and frame gaps while dragging (tests/web/measure.js).
bench-web: web
	@$(MAKE) --no-print-directory web-test-tools
	node tests/web/measure.js --runs 5 --json $(WEB_BUILD)/measure.json

# Serves $(WEB_BUILD) on 127.0.0.1 with the isolation headers its threads need, and prints the address.
web-run: web
	scripts/serve-web $(WEB_BUILD)

# The Google Benchmark programs, then the whole-process table (bench/process_bench.py runs
# bench_dressup itself, and the window and the peer game under Xvfb), then peak memory
# after one background against after every background.
bench: deps
	@scripts/install-deps --bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DDRESSUP_TESTS=OFF -DDRESSUP_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do [ "$${b##*/}" = bench_dressup ] && continue; echo "== $$b"; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done
	bench/process_bench.py $(BENCH_BUILD)
	bench/memory_backgrounds.py $(BENCH_BUILD)
	@if [ "$(WEB_TESTS)" = yes ]; then $(MAKE) --no-print-directory bench-web; fi

# The sources the repository's .clang-format applies to.
FORMAT_FILES = $(shell find src tests bench -name '*.cpp' -o -name '*.h' | sort)

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run -Werror $(FORMAT_FILES)

# libFuzzer (clang) over every reader of outside data, FUZZ_SECONDS each. New inputs go to
# $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/crashes: a crash becomes a file in tests/fuzz/corpus
# and a fix, and `make test` runs that corpus from then on.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_TESTS=OFF -DDRESSUP_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp $(FUZZ_BUILD)/bin/fuzz_$$t \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=20 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t/ $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t 2>&1 | \
	    grep -E "^#[0-9]+ *DONE|stat::number_of_executed_units|ERROR|SUMMARY|crash-|leak-|timeout-" ; \
	  test -z "$$(ls $(FUZZ_BUILD)/crashes/$$t)" || { echo "fuzz_$$t found a crash: $(FUZZ_BUILD)/crashes/$$t"; exit 1; }; \
	done

# Not part of `make test`: about a quarter of an hour. Run as root, the full-disk and read-only cases
# mount a small tmpfs and a read-only bind mount; otherwise the full disk is skipped.
soak: build
	tests/soak/kill_test.py $(BUILD)/bin/dressup --kills $(SOAK_KILLS) --jobs 4
	tests/soak/monkey.py $(BUILD)/bin/dressup --seconds $(SOAK_SECONDS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
