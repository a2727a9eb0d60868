# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds and starts Tallybook
#   make test  installs what is missing, builds with ASan/UBSan and runs every test headless
#   make bench builds optimised and runs the benchmarks (on demand only)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DTB_WERROR=ON
endif

.PHONY: deps build run test bench clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  ./build/tallybook/Tallybook; \
	else \
	  xvfb-run -a ./build/tallybook/Tallybook; \
	fi

test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-test -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bash bench/run_all.sh build-bench

clean:
	rm -rf build build-test build-bench
