# Set-up, build, run and test on Debian 12. Each target first installs the
# Debian packages it needs and lacks, with apt-get (through sudo when not
# root): `make run` only what the game needs, `make test` what the tests add.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
# What the game needs to build and to run: the compiler and CMake, SFML,
# OpenGL (with Mesa's drivers, so a machine without a GPU driver still draws),
# zlib (the screenshots' PNG writer) and the font of its texts.
GAME_PACKAGES = g++ cmake make pkg-config libsfml-dev libgl-dev zlib1g-dev libgl1-mesa-dri fonts-dejavu-core
# What the tests and the benchmarks add: GoogleTest and Google Benchmark, the X
# server every test runs on and its cookie (xauth, and mcookie from
# util-linux), the broker of the relay tests, and the commands the scripts in
# tests/ call: unshare (util-linux), ip (iproute2), python3 and strace.
TEST_PACKAGES = libgtest-dev googletest libbenchmark-dev xvfb xauth mosquitto util-linux iproute2 python3 strace
# Each run starts an X server of its own, which picks a free display itself.
XVFB = $(CURDIR)/tests/run_on_screen.sh 1280x720x24
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps game-deps game build run test bench sanitize clean test-sfml3

all: build

# Installs those of the listed packages that are missing.
define install_missing
	@missing=""; for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# Everything: the game's packages and the tests'.
deps:
	$(call install_missing,$(GAME_PACKAGES) $(TEST_PACKAGES))

game-deps:
	$(call install_missing,$(GAME_PACKAGES))

# The game alone. The tests stay out of it unless GoogleTest is installed (and
# even then only the game's target is built).
game: game-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ZentTimewheel

run: game
	$(BUILD_DIR)/ZentTimewheel

# The game, the tests and the benchmarks.
build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZENT_TESTS=ON $(CMAKE_EXTRA)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	$(BUILD_DIR)/zent_bench

sanitize:
	$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA=-DZENT_SANITIZE=ON

# The same tests built against SFML 3 with Debian sid's compiler and C library,
# inside a sid root made with debootstrap, kept in SID_ROOT and reused. The
# root lives outside the source tree; its mounts live only in the run's own
# mount namespace. Then the bot plays all twenty chapters with the game built
# here and with the root's: the two logs must agree byte for byte. Needs
# root. Not part of `make test`.
SID_ROOT ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/zenttimewheel/sid-root
test-sfml3: deps game
	@command -v debootstrap > /dev/null || $(SUDO) apt-get install -y -qq debootstrap
	$(SUDO) tests/run_sid_root.sh . $(SID_ROOT) $(JOBS) $(BUILD_DIR)/ZentTimewheel

clean:
	rm -rf $(BUILD_DIR)
