# KORA: `make run` builds KORA and starts it on the bundled DEMOSET map in a
# working copy of data/ (made once, then kept); `make run-fresh` starts again
# from the demo data; `make test` builds and runs every test.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR ?= run

.PHONY: all build program run run-fresh serve bench-web test test-sanitize test-thread test-release test-clang bench fuzz deps clean distclean

all: build

deps:
	@scripts/install-deps.sh

# A user's build: warnings are shown but stop nothing. The test targets
# below make warnings errors (KORA_WERROR), as developers' and CI builds do.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests and benchmarks.
program: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kora

# The working copy of data/ is made only when there is none, so the maps,
# variables and printouts of the last session are there on the next start;
# the files in the repository are never changed.
# KORA's own exit status (a run ended by a signal, say) is no build failure,
# so make does not report it as an error.
run: program
	@[ -d $(RUNDIR) ] || { mkdir -p $(RUNDIR) && cp -R data/. $(RUNDIR)/; }
	cd $(RUNDIR) && $(abspath $(BUILD))/app/kora || true

# Starts again from the demo data: the working copy is replaced.
run-fresh: program
	rm -rf $(RUNDIR) && mkdir -p $(RUNDIR) && cp -R data/. $(RUNDIR)/
	cd $(RUNDIR) && $(abspath $(BUILD))/app/kora || true

# KORA in the browser on DEMOSET: open the address it prints (each tab is a
# session of its own, in a copy of data/). LISTEN=0.0.0.0:8080 TOKEN=secret
# lets other machines in.
LISTEN ?= 127.0.0.1:8080
serve: program
	$(BUILD)/app/kora serve --listen $(LISTEN) --data data $(if $(TOKEN),--token $(TOKEN))

test: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKORA_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Address and undefined-behaviour sanitizers, in a build directory of their own.
test-sanitize: | deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORA_SANITIZE=ON -DKORA_BENCH=OFF -DKORA_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The threaded scenario tests under the thread sanitizer.
test-thread: | deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKORA_TSAN=ON -DKORA_BENCH=OFF -DKORA_WERROR=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -j $(JOBS)

# The optimised build users get with -DCMAKE_BUILD_TYPE=Release (-O3).
test-release:
	$(MAKE) test BUILD=build-release BUILD_TYPE=Release

# The fuzz targets (clang's libFuzzer with the address and undefined-behaviour
# sanitizers), run for FUZZ_SECONDS in all.
FUZZ_SECONDS ?= 60
fuzz: | deps
	scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORA_FUZZ=ON -DKORA_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Another compiler: clang, optimised as a Release build.
test-clang: | deps
	@command -v clang++ >/dev/null 2>&1 || KORA_CLANG=1 scripts/install-deps.sh
	cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DKORA_WERROR=ON
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/number_form_bench
	$(BUILD)/bench/network_matrix_bench

# Keystroke-to-screen time in Debian's chromium and memory per session.
bench-web: program
	node bench/web_keystroke.js --kora $(BUILD)/app/kora --source .

clean:
	rm -rf $(BUILD) build-asan build-tsan build-release build-clang build-fuzz

# Removes the working copy of data/ too, with the user's files in it.
distclean: clean
	rm -rf $(RUNDIR)
