# KORA: `make run` builds KORA and starts it on the bundled DEMOSET map in a
# working copy of data/; `make test` builds and runs every test.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR ?= run

.PHONY: all build run test test-sanitize test-thread bench deps clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# A fresh working copy of data/ each time, so a session never changes the
# files in the repository.
run: build
	rm -rf $(RUNDIR) && mkdir -p $(RUNDIR) && cp -R data/. $(RUNDIR)/
	cd $(RUNDIR) && ../$(BUILD)/app/kora

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Address and undefined-behaviour sanitizers, in a build directory of their own.
test-sanitize: | deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORA_SANITIZE=ON -DKORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The threaded scenario tests under the thread sanitizer.
test-thread: | deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKORA_TSAN=ON -DKORA_BENCH=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/number_form_bench
	$(BUILD)/bench/network_matrix_bench

clean:
	rm -rf $(BUILD) build-asan build-tsan $(RUNDIR)
