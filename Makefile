# Set-up in two commands: `make run` builds the program and starts it,
# `make test` builds everything and runs every test. Both drive CMake in
# build/; CMAKE_FLAGS reaches every configure (`make test CMAKE_FLAGS=...`).
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory
# Quiet, but for notices (the tests not built), warnings and errors.
CONFIGURE = cmake -S . -B $(BUILD) --log-level=NOTICE -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
WINDOWS_CONFIGURE = cmake -S . -B build-windows --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

# The web build: Debian's emscripten, whose optimiser needs Debian's acorn.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_CONFIGURE = $(WEB_ENV) emcmake cmake -S . -B build-web --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release -DMELDROK_TESTS=OFF \
  $(CMAKE_FLAGS)

.PHONY: help all run test install package windows windows-package windows-test web web-package \
  web-test clean

help:  ## this list
	@echo "make run            build the program only and start it"
	@echo "make test           build everything and run every test (needs GoogleTest)"
	@echo "make all            build the program (and the tests where GoogleTest is found)"
	@echo "make install        install the stripped program and manual pages into PREFIX ($(PREFIX))"
	@echo "make package        the Debian package, $(BUILD)/meldrok_1.0_amd64.deb"
	@echo "make windows        meldrok.exe, cross-built into build-windows/"
	@echo "make windows-package  build-windows/meldrok-1.0-win64.zip: the .exe, README, licence"
	@echo "make windows-test   its unit tests, transcripts and package under Wine"
	@echo "make web            the page: build-web/site/ (needs emscripten and npm)"
	@echo "make web-package    build-web/meldrok-1.0-web.zip: the site to put anywhere"
	@echo "make web-test       the page in headless Chromium against the native program"
	@echo "make clean          remove the build folders"
	@echo "Variables: BUILD ($(BUILD)), PREFIX, JOBS ($(JOBS)), CMAKE_FLAGS"

all:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# The program's exit status is its own, not a failure of the build.
run:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target meldrok
	@$(abspath $(BUILD))/meldrok || true

# A test skipped for a missing tool says so, and which tool, after the run.
test:
	@$(CONFIGURE) -DMELDROK_TESTS=ON
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300; status=$$?; \
	  grep -h -i -E '^(skipped: |.*: skipped$$)' $(BUILD)/Testing/Temporary/LastTest.log \
	    2>/dev/null | sort -u | sed 's/^/make test: a test was skipped: /'; exit $$status

install:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target meldrok compressed_documents
	@cmake --install $(BUILD) --strip --prefix $(PREFIX)

package:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target meldrok compressed_documents
	@cd $(BUILD) && cpack -G DEB

windows:
	@$(WINDOWS_CONFIGURE)
	@cmake --build build-windows -j $(JOBS)

windows-package: windows
	@cmake --build build-windows --target windows_package

windows-test: windows-package
	@tests/support/wine_ctest.sh build-windows

# The pinned packages of the page, installed where they are missing.
web:
	@[ -f web/node_modules/@xterm/xterm/lib/xterm.js ] || (cd web && npm ci --no-audit --no-fund)
	@$(WEB_CONFIGURE)
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)

web-package: web
	@$(WEB_ENV) cmake --build build-web --target web_package

web-test: web
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target meldrok
	@node tests/system/web_test.mjs build-web/site $(abspath $(BUILD))/meldrok build-web/web-test
	@node tests/system/web_page_test.mjs build-web/site $(abspath $(BUILD))/meldrok build-web/web-test

clean:
	rm -rf $(BUILD) build build-windows build-sanitize build-fuzz build-bench build-web
