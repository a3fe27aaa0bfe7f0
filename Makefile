# make play   installs what is missing, builds and starts the game in a window
# make test   installs what is missing, builds with sanitizers and runs every test, the browser
#             build's in Chromium included
# make bench  builds in Release and runs the benchmarks, the browser build's beside the native one
# make install PREFIX=DIR   builds and installs into DIR (default /usr/local)
# make package              builds the Debian package build/package/cardroom_*.deb and checks it (lintian)
# make format               rewrites the C++ files that differ from .clang-format (make test checks them)
# make web                  builds the browser build's site in build/web
# make serve-web            serves build/web on http://127.0.0.1:8080/ (PORT=N for another port)

JOBS ?= $(shell nproc)
CMAKE ?= cmake
PREFIX ?= /usr/local

.PHONY: all deps deps-web deps-bench play build install package test test-build fuzz bench longrun-build soak crash clean format check-format web serve-web

all: build

deps:
	@scripts/install-deps

deps-web:
	@scripts/install-deps web

deps-bench:
	@scripts/install-deps bench

build: deps
	$(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCR_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS)

install: build
	$(CMAKE) --install build/release --prefix "$(PREFIX)"

# The package is built with Debian's hardening flags (dpkg-buildflags) in a folder of its own,
# then made and checked by lintian (scripts/package); it installs no package.
DEB_FLAGS = $(shell dpkg-buildflags --get CPPFLAGS 2>/dev/null)
package: deps
	$(CMAKE) -S . -B build/package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCR_TESTS=OFF \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CFLAGS) $(DEB_FLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $(DEB_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	$(CMAKE) --build build/package -j $(JOBS)
	scripts/package build/package build/package

play: build
	./build/release/cardroom

test-build: deps
	$(CMAKE) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCR_SANITIZE=ON -DCR_WERROR=ON
	$(CMAKE) --build build/asan -j $(JOBS)

test: check-format test-build deps-web
	cd build/asan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	@if [ -x scripts/run-fuzz ]; then scripts/run-fuzz 5; fi
	@# The package of the test build, checked by lintian as make package checks its own.
	DEB_COMPRESS_LEVEL=1 scripts/package build/asan build/asan/package
	scripts/test-web build/asan

fuzz: deps
	scripts/run-fuzz $${FUZZ_SECONDS:-60}

bench: deps deps-web deps-bench
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DCR_TESTS=OFF -DCR_BENCH=ON
	$(CMAKE) --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done
	scripts/bench-web build/bench

# The solver against 10^6 rounds of the real table per situation and action, and the house edge
# against 10^7 rounds (STRATEGY_CHECK_ARGS, e.g. --jobs 4 --rounds 100000); then the NiuNiu coach
# against whole rounds of the NiuNiu table (NIU_CHECK_ARGS, e.g. --jobs 4 --rounds 5000).
strategy-check: deps
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DCR_TESTS=OFF -DCR_BENCH=ON
	$(CMAKE) --build build/bench -j $(JOBS) --target strategy_check niu_strategy_check
	./build/bench/bench/strategy_check $(STRATEGY_CHECK_ARGS)
	./build/bench/bench/niu_strategy_check $(NIU_CHECK_ARGS)

# Long runs, not part of make test: 100,000 soak rounds, and 500 kills at random moments.
longrun-build: deps
	$(CMAKE) -S . -B build/longrun -DCMAKE_BUILD_TYPE=Release -DCR_TESTS=OFF -DCR_LONGRUN=ON
	$(CMAKE) --build build/longrun -j $(JOBS) --target cardroom_soak cardroom_crash

# The soak's stores are files, as in the window, in memory-backed /dev/shm when there is one.
SOAK_DIR ?= $(shell if [ -d /dev/shm ]; then echo /dev/shm; else echo /tmp; fi)/cardroom-soak-$(shell id -u)

soak: longrun-build
	./build/longrun/longrun/cardroom_soak --rounds $${SOAK_ROUNDS:-100000} --data-dir $(SOAK_DIR)
	rm -rf $(SOAK_DIR)

crash: longrun-build
	./build/longrun/longrun/cardroom_crash --kills $${CRASH_KILLS:-500}

# The site takes the drawn art and icons of the native build.
web: build deps-web
	$(CMAKE) --build build/release -j $(JOBS) --target cr_web_icons
	scripts/build-web build/release

serve-web: web
	scripts/serve-web build/web $${PORT:-8080}

check-format: deps
	scripts/check-format

format: deps
	scripts/check-format --fix

clean:
	rm -rf build
