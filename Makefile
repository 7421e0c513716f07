# make        installs what is missing and builds
# make test   ... and runs every test, in the normal and the sanitizer build
# make run    ... and opens the demo volume
# make package  builds build/r3pak_VERSION-1_ARCH.deb and build/zendrel_VERSION-1_ARCH.deb
# make fuzz   runs each fuzz target (FUZZ_SECONDS, default 60)
# make windows       builds r3pak.exe, zendrel.exe and their tests with mingw-w64 (build-windows/)
# make test-windows  ... and runs the tests under Wine, the window's on a display of their own
# make windows-zip   ... and packs build-windows/zendrel-VERSION-windows-x86_64.zip
# make windows-installer  ... and builds build-windows/Zendrel-VERSION-setup.exe
.PHONY: all deps build test test-asan run package bench fuzz clean windows test-windows windows-zip windows-installer

FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

test: build test-asan
	@ctest --preset default -j2

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan -j2

run: build
	@scripts/run-demo.sh

package: build
	@cmake --build --preset default --target package

bench: build
	@scripts/install-deps.sh bench
	@bench/run-all.sh

fuzz: build
	@scripts/install-deps.sh fuzz
	@scripts/run-fuzz.sh $(FUZZ_SECONDS)

# The build lists the tests by running them under Wine, hence its prefix.
windows:
	@ZENDREL_WINDOWS_PREFIX=$$(scripts/windows-deps.sh --with-qt) && export ZENDREL_WINDOWS_PREFIX && \
	cmake --preset windows >/dev/null && scripts/wine-prefix.sh cmake --build --preset windows

test-windows: windows build windows-zip windows-installer
	@scripts/windows-display.sh scripts/wine-prefix.sh ctest --preset windows -j2
	@scripts/wine-prefix.sh scripts/windows-checks.sh build/bin/r3pak build-windows
	@scripts/windows-display.sh scripts/windows-installer-check.sh build-windows/zip/zendrel-*

windows-zip: windows
	@cmake --build --preset windows --target windows_zip

windows-installer: windows
	@cmake --build --preset windows --target windows_installer

clean:
	rm -rf build build-asan build-fuzz build-windows
