# Two commands for a new user: `make run` and `make test`.
# Both install what is missing first (scripts/install-deps.sh), then build with CMake.

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps build build-asan run test test-unit test-asan install package clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

build-asan: deps
	@cmake -S . -B build-asan -DOVI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)

run: build
	@bash scripts/run.sh

test-unit: build
	@cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 ctest --output-on-failure -j $(JOBS) -LE nosan

test: test-unit test-asan
	@if [ -x scripts/test-extra.sh ]; then bash scripts/test-extra.sh; fi

# Installs the programs, libraries, headers, manual pages and data under PREFIX (and DESTDIR).
install: build
	@cmake --install build --prefix $(PREFIX)

# The Debian package of the kit, in build/: build/ovikit_VERSION_ARCH.deb.
package: build
	@cd build && cpack -G DEB

clean:
	rm -rf build build-asan
