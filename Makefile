# make        installs what is missing and builds
# make test   ... and runs every test
# make run    ... and opens the demo volume
.PHONY: all deps build test run bench clean

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

test: build
	@ctest --preset default -j2

run: build
	@scripts/run-demo.sh

bench: build
	@scripts/install-deps.sh bench
	@bench/run-all.sh

clean:
	rm -rf build
