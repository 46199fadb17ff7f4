# Vantic: `make run` shows the meter under Wine, `make test` runs every test tier.
# Both install what is missing first (Debian, as root), then configure and build.
SHELL := /bin/bash
.DEFAULT_GOAL := run

NATIVE := build/native
WIN := build/win
BENCH := build/bench
JOBS ?= $(shell nproc)

# Everything the build, the tests and the runner need, by Debian package name.
PACKAGES := cmake ninja-build g++ make libgtest-dev libgmock-dev googletest \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool imagemagick

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps native win test soak run bench pictures clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

native: deps
	cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(NATIVE) -j $(JOBS)

win: deps
	cmake -S . -B $(WIN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	cmake --build $(WIN) -j $(JOBS)

test: native win
	ctest --test-dir $(NATIVE) --output-on-failure
	tools/test-session.sh ctest --test-dir $(WIN) --output-on-failure

# The long runs that `make test` has short forms of: 50 starts of the real program with stored
# settings of random types and lengths. CHAOS_STARTS=1 CHAOS_SEED=n replays a failed start.
CHAOS_STARTS ?= 50
soak: win
	tools/test-session.sh env VANTIC_EXE=$(CURDIR)/$(WIN)/vantic.exe \
	  VANTIC_DRIVER=$(CURDIR)/$(WIN)/e2e_driver.exe \
	  bash tests/e2e/settings_chaos.sh $(CHAOS_STARTS) $(CHAOS_SEED)

run: win
	tools/run.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe

bench: deps win
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTIC_SANITIZE=OFF
	cmake --build $(BENCH) -j $(JOBS) --target bench_compose
	$(BENCH)/bench_compose
	tools/test-session.sh bash -c "tools/wine-run.sh $(WIN)/bench_paint.exe && tools/bench_running.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe"

# The README's pictures, taken from the real program under Wine; run again when the strip changes.
pictures: win
	tools/pictures.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe docs

clean:
	rm -rf build
