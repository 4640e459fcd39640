# Set-up in two commands: `make run` builds and starts the program,
# `make test` builds and runs every test. Both drive CMake in build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test package windows windows-test clean

all: build

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/meldrok

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 120

package: build
	@cd $(BUILD) && cpack -G DEB

# meldrok.exe, cross-built with MinGW-w64 into build-windows/; its tests
# run under Wine.
windows:
	@cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-windows -j $(JOBS)

windows-test: windows
	@tests/wine_ctest.sh build-windows

clean:
	rm -rf $(BUILD) build-windows
