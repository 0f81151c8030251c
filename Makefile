# make       — configure and build (dependencies already installed)
# make run   — install dependencies, build, start the program
# make test  — install dependencies, build, run every test through CTest
# make bench — build and run the benchmarks
# make install — install under /opt/scrivora (PREFIX=... for elsewhere), menu entry and icon included
# make package — build the Debian package build/scrivora_*.deb
# make check-asan — build in build-asan with AddressSanitizer and UBSan, run every test
BUILD ?= build
JOBS  ?= $(shell nproc)

PREFIX ?= /opt/scrivora

.PHONY: all deps configure build run test bench install package clean check-asan
.DEFAULT_GOAL := all

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/Scrivlet

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	bash scripts/run-bench.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

# A tree of its own with AddressSanitizer and UndefinedBehaviorSanitizer; the first report stops
# the test that made it. Leaks are reported too, but for what the system's D-Bus library keeps until
# the process ends (scripts/lsan.supp).
ASAN_BUILD ?= build-asan
ASAN_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer

check-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
	  "-DCMAKE_C_FLAGS=$(ASAN_FLAGS)" "-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(ASAN_FLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
