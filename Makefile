# Vantic: `make run` shows the meter under Wine, `make test` runs every test tier.
# Both install what is missing first (Debian, as root), then configure and build.
SHELL := /bin/bash
.DEFAULT_GOAL := run

NATIVE := build/native
WIN := build/win
BENCH := build/bench
FUZZ := build/fuzz
JOBS ?= $(shell nproc)

# Everything the build, the tests and the runner need, by Debian package name.
PACKAGES := cmake ninja-build g++ make libgtest-dev libgmock-dev googletest \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool imagemagick \
  clang libclang-rt-14-dev git nsis osslsigncode openssl zip unzip \
  softhsm2 libengine-pkcs11-openssl p7zip-full cmark-gfm python3 python3-yaml python3-jsonschema

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps native win fuzzers test soak faults run bench pictures dist clean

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

# The platform-free code under libFuzzer with clang's sanitizers, in a tree of its own.
fuzzers: deps
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTIC_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS)

test: native win fuzzers dist
	ctest --test-dir $(NATIVE) --output-on-failure
	tools/fuzz.sh $(FUZZ) short
	tools/test-session.sh ctest --test-dir $(WIN) --output-on-failure

# Long runs that CI does not make: the long forms of what make test runs short. One step a line;
# add yours below. CHAOS_STARTS=1 CHAOS_SEED=n replays a failed start of the stored-settings chaos.
CHAOS_STARTS ?= 50
soak: native win fuzzers dist
	VANTIC_LONG_LIFE_PASSES=200000 $(NATIVE)/unit_tests --gtest_filter='LongLife.*'
	tools/fuzz.sh $(FUZZ) soak
	tools/test-session.sh env VANTIC_EXE=$(CURDIR)/$(WIN)/vantic.exe \
	  VANTIC_DRIVER=$(CURDIR)/$(WIN)/e2e_driver.exe \
	  bash tests/e2e/settings_chaos.sh $(CHAOS_STARTS) $(CHAOS_SEED)
	VANTIC_SOAK_FRAMES=10000 tools/test-session.sh tools/wine-run.sh $(WIN)/win_tests.exe \
	  --gtest_filter='MeterSoak.*'
	VANTIC_SOAK_FRAMES=10000 VANTIC_EXE=$(CURDIR)/$(WIN)/vantic.exe \
	  VANTIC_DRIVER=$(CURDIR)/$(WIN)/e2e_driver.exe \
	  tools/test-session.sh bash tests/e2e/long_run.sh
	tools/test-session.sh bench/frame_rate_under_load.sh $(WIN)/frame_rate.exe 30
	tests/faults/faults.sh dist

# Every fallible call of the released program failed once and for 10 s, site by site, and survived
# (tests/faults/): about two and a half hours. make test runs a sample of the sites.
faults: win dist
	tests/faults/faults.sh dist

run: win
	tools/run.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe

bench: deps win
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTIC_SANITIZE=OFF
	cmake --build $(BENCH) -j $(JOBS) --target bench_compose bench_curves
	@echo "bench: $$(nproc) cores, load average $$(cut -d' ' -f1-3 /proc/loadavg) at the start"
	$(BENCH)/bench_compose
	$(BENCH)/bench_curves
	$(BENCH)/bench_curves 600 1280 512 cold
	tools/test-session.sh bash -c "tools/wine-run.sh $(WIN)/bench_paint.exe && \
	  bench/bench_parts.sh $(WIN)/bench_parts.exe && \
	  bench/bench_running.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe idle && \
	  bench/bench_running.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe locked && \
	  bench/bench_running.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe busy"

# A release in dist/: the portable zip, the installer, the debug symbols and SHA256SUMS, made the same
# way from the same commit every time. Signed when SIGN_PFX (and SIGN_PFX_PASSWORD) name a
# certificate, or a key in a token does: SIGN_PKCS11_MODULE, SIGN_PKCS11_KEY (its pkcs11: URI),
# SIGN_CERTS (the chain) and SIGN_PKCS11_PIN; time-stamped at SIGN_TIMESTAMP_URL, without which it
# refuses to sign unless SIGN_NO_TIMESTAMP=1 (packaging/sign.sh). The winget and Scoop manifests
# give the files' addresses under RELEASE_URL, the folder the release is published in (README).
dist: deps
	JOBS=$(JOBS) packaging/dist.sh

# The README's pictures, taken from the real program under Wine; run again when the strip changes.
pictures: win
	tools/pictures.sh $(WIN)/vantic.exe $(WIN)/e2e_driver.exe docs

clean:
	rm -rf build
