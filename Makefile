# make       — configure and build (dependencies already installed)
# make run   — install dependencies, build, start the program
# make test  — install dependencies, build, run every test through CTest
# make bench — build and run the benchmarks
# make install — install under /opt/scrivora (PREFIX=... for elsewhere), menu entry and icon included
# make package — build the Debian package build/scrivora_*.deb
BUILD ?= build
JOBS  ?= $(shell nproc)

PREFIX ?= /opt/scrivora

.PHONY: all deps configure build run test bench install package clean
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

clean:
	rm -rf $(BUILD)
