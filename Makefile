# The README's two commands. Each does its own set-up: packages, configuration, build.
BUILD ?= build
# Line tables only: backtraces still name file and line, and a build takes under 1 GB of disk, not 6.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: run test build deps bench clean

deps:
	@scripts/deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$${DISPLAY:-}" ]; then \
		echo "Kestrum needs an X11 display: DISPLAY is not set (under Wayland it runs through XWayland)." >&2; \
		exit 1; \
	fi
	$(BUILD)/src/app/kestrum

test: build
	@if [ -n "$${DISPLAY:-}" ]; then \
		cd $(BUILD) && ctest --output-on-failure -j $(JOBS); \
	else \
		xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'cd $(BUILD) && ctest --output-on-failure -j $(JOBS)'; \
	fi

# The benchmarks also measure beside other programs: CopyQ and the openbox window manager.
bench: deps
	@scripts/deps copyq openbox
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUM_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
