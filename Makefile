# Top-level driver for the CMake build.
BUILD ?= build
# At most 8 jobs: the machine may be shared.
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)
# The builds' jobs: JOBS of their own, or those of `make -jN` when it was run
# so (its jobserver, passed to the build's make by the lines marked '+').
BUILD_JOBS = $(if $(findstring jobserver,$(MAKEFLAGS)),,-j $(JOBS))

.PHONY: all test test-windows demo install package asan tsan coverage windows windows-zip clean
MAKEFLAGS += --no-print-directory

all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	+@cmake --build $(BUILD) $(BUILD_JOBS)

# The Windows runs (label windows: vorn.exe under Wine, when mingw-w64 and
# Wine are there; tools/wine/README.md) come second. A failed one is run once
# more: Wine under heavy parallel load is not always on time.
test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L windows --repeat until-pass:2 --no-tests=ignore

# The Windows runs alone, in build-wine/.
test-windows:
	@cmake -S . -B build-wine -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WINDOWS_TESTS=ON >/dev/null
	+@cmake --build build-wine $(BUILD_JOBS)
	cd build-wine && ctest --output-on-failure -j $(JOBS) -L windows --repeat until-pass:2

# make install PREFIX=/opt/vorn; DESTDIR=DIR puts the tree under DIR.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)/vorn_<version>_<arch>.deb.
package: all
	cd $(BUILD) && cpack -G DEB

demo:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	+@cmake --build $(BUILD) $(BUILD_JOBS) --target vorn idisim vorn-decode
	@sh tools/demo.sh $(BUILD)

asan:
	@cmake -S . -B build-asan -DVORN_SANITIZE=address,undefined >/dev/null
	+@cmake --build build-asan $(BUILD_JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

tsan:
	@cmake -S . -B build-tsan -DVORN_SANITIZE=thread >/dev/null
	+@cmake --build build-tsan $(BUILD_JOBS)
	cd build-tsan && ctest --output-on-failure -j $(JOBS)

# Line and branch coverage of src/ and tools/ per file, from the suite without the
# Windows runs, in build-coverage/: a map of what no test reaches, not a goal.
# build-coverage/coverage/index.html shows each file's lines and branches.
# A process that ends through _exit (the quit watch's end, fatal ends) writes
# no counts: what only such runs reach shows as not reached.
COVERAGE_FLAGS = --coverage -O0 -fno-inline
coverage:
	@cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=Debug -DVORN_WINDOWS_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$(COVERAGE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
	@cmake --build build-coverage -j $(JOBS)
	@find build-coverage -name '*.gcda' -delete
	-cd build-coverage && ctest -j $(JOBS) -LE windows >ctest.log 2>&1; tail -3 ctest.log
	@find build-coverage/CMakeFiles -path '*CompilerId*' -name '*.gcda' -delete; mkdir -p build-coverage/coverage
	gcovr -r . --object-directory build-coverage --filter 'src/' --filter 'tools/' -j $(JOBS) \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --html-details build-coverage/coverage/index.html --txt build-coverage/coverage/lines.txt build-coverage
	gcovr -r . --object-directory build-coverage --filter 'src/' --filter 'tools/' -j $(JOBS) \
	  --exclude-unreachable-branches --exclude-throw-branches --branches --txt build-coverage/coverage/branches.txt build-coverage
	@echo "coverage: lines per file in build-coverage/coverage/lines.txt, branches in branches.txt,"
	@echo "          each file's lines and branches in build-coverage/coverage/index.html"
	@tail -2 build-coverage/coverage/lines.txt; tail -2 build-coverage/coverage/branches.txt

windows:
	@cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
	+@cmake --build build-mingw $(BUILD_JOBS) --target vorn vorn-decode vorn-extcap idirelay vorn-wine-setup vorn-wine-run

windows-zip: windows
	+@cmake --build build-mingw --target windows-zip

clean:
	rm -rf $(BUILD) build-asan build-tsan build-coverage build-mingw build-wine
