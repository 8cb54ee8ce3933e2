# Set-up, build, run and test on Debian 12. `make run` and `make test` first
# install whatever is missing with apt-get (through sudo when not root).

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
PACKAGES = g++ cmake make pkg-config libsfml-dev libgl-dev libgtest-dev googletest \
           libbenchmark-dev libgl1-mesa-dri xvfb xauth mosquitto fonts-dejavu-core
XVFB = xvfb-run -a -s "-screen 0 1280x720x24"
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test bench sanitize clean test-sfml3

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ZentTimewheel

test: build
	cd $(BUILD_DIR) && $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	$(BUILD_DIR)/zent_bench

sanitize:
	$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA=-DZENT_SANITIZE=ON

# The same tests built against SFML 3 with Debian sid's compiler and C library,
# inside a sid root made with debootstrap (kept in SID_ROOT and reused).
# Needs root. Not part of `make test`.
SID_ROOT ?= .sid-root
test-sfml3:
	@command -v debootstrap > /dev/null || $(SUDO) apt-get install -y -qq debootstrap
	$(SUDO) tests/run_sid_root.sh . $(SID_ROOT) $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
