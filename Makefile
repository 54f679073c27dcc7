# make run   installs what is missing, builds, and starts the application
#            (with no display it starts a virtual one and prints where its screenshot is).
# make demo  the same against the local stand-in for the service (root).
# make test  installs what is missing, builds, and runs every test suite.
JOBS ?= $(shell nproc)

.PHONY: all deps build build-asan build-windows run demo test clean \
        package bench-startup sign-windows

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# Only the programs of the unit tests: the only ones run under ASan + UBSan (make test).
build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target unit-tests

# The Windows executable, cross-built with MinGW-w64. Its build-time tools come from the
# default (host) build, so that one is built first.
build-windows: build
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

run: build
	scripts/run.sh build/default/src/vornak-pro-desktop

# The application against the local stand-in for the service that the end-to-end tests use
# (root: it runs in private mount and network namespaces).
demo: build
	tests/e2e/run-in-namespace.sh /usr/bin/python3 scripts/demo.py build/default/src/vornak-pro-desktop

# The ASan and Windows builds compile at the lowest priority while the Linux suites run
# (see scripts/run-tests.sh).
test: build
	scripts/run-tests.sh $(JOBS)

# The Linux package: build/default/vornak-desktop_<version>_amd64.deb (and its -dbgsym .ddeb).
package: build
	cd build/default && cpack

# Start-up time and memory of the application against the bare engine (root: it serves the
# stand-in for the service in private namespaces). RUNS=n sets the starts per program.
RUNS ?= 7
bench-startup: build
	tests/e2e/run-in-namespace.sh /usr/bin/python3 bench/startup/run.py --runs $(RUNS) \
	  --app build/default/src/vornak-pro-desktop --floor build/default/bench/startup/startup-floor

# Signs the Windows executable and installer (and the installer's uninstaller) when
# VORNAK_SIGN_CERT and VORNAK_SIGN_KEY name a certificate and its key; otherwise does nothing.
sign-windows: build-windows
	scripts/sign-windows.sh --build build/windows

clean:
	rm -rf build
