# The two commands a newcomer needs: `make run` and `make test`.
# Both install missing system packages first, then configure and build.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan
# Tests that hand work between threads, run again under ThreadSanitizer.
THREAD_TESTS = test_platform_render:RenderSystemTest.PicturesNewToTheFrame* test_platform_core:MainThreadTest.* test_locks:LocksTest.ReadyAd* test_screenshot:ScreenshotPopupTest.*
BENCH_BUILD ?= build-bench

.PHONY: all deps build run test test-threads bench check format format-check clean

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

# The thread tests run first so that ctest's summary closes the output.
test: deps test-threads
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true ctest --output-on-failure -j $(JOBS)

test-threads: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_TSAN=ON -DDRESSUP_TESTS=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(foreach t,$(THREAD_TESTS),$(firstword $(subst :, ,$(t))))
	@set -e; for t in $(THREAD_TESTS); do \
	  bin=$${t%%:*}; filter=$${t#*:}; \
	  echo "== $$bin under ThreadSanitizer ($$filter)"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/$$bin --gtest_filter="$$filter"; \
	done

# The Google Benchmark programs, then the whole-process table (bench/process_bench.py runs
# bench_dressup itself, and the window and the peer game under Xvfb).
bench: deps
	@scripts/install-deps --bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DDRESSUP_TESTS=OFF -DDRESSUP_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do [ "$${b##*/}" = bench_dressup ] && continue; echo "== $$b"; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done
	bench/process_bench.py $(BENCH_BUILD)

# The sources the repository's .clang-format applies to.
FORMAT_FILES = $(shell find src tests bench -name '*.cpp' -o -name '*.h' | sort)

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(BENCH_BUILD)
