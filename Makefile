# The two set-up commands are `make run` and `make test`; each installs what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test bench fuzz deps build-release build-debug web web-deps test-web clean

# Libraries linked statically, built by scripts/install-deps from Debian's sources.
NATIVE := -Dbox2d_DIR=$(CURDIR)/build/native-libs/prefix/lib/cmake/box2d

deps:
	@bash scripts/install-deps

build-release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF $(NATIVE) >/dev/null
	cmake --build build/release -j $(JOBS) --target tumblebrawl

build-debug: deps
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON $(NATIVE) >/dev/null
	cmake --build build/debug -j $(JOBS)

run: build-release
	./build/release/tumblebrawl $(ARGS)

test: build-debug
	cd build/debug && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF -DTB_BENCH=ON $(NATIVE) >/dev/null
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DTB_TESTS=OFF -DTB_FUZZ=ON $(NATIVE) \
		-DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
	cmake --build build/fuzz -j $(JOBS)

# The browser version: a static folder, build/web/. Its libraries are built once into build/web-libs/.
WEB_PREFIX := $(CURDIR)/build/web-libs/prefix
web-deps:
	@bash scripts/install-deps --web

web: web-deps
	JOBS=$(JOBS) bash scripts/build-web-libs $(CURDIR)/build/web-libs
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF \
		-DCMAKE_FIND_ROOT_PATH=$(WEB_PREFIX) -DCMAKE_PREFIX_PATH=$(WEB_PREFIX) \
		-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(CURDIR)/build/web >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build/web-build -j $(JOBS) --target tumblebrawl

test-web: web
	cd tests/web && node --test

clean:
	rm -rf build
