#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs Moneysock.
#
#   ./build.sh run     install what building and running need, build the program, start it with
#                      its ledger in the current directory
#   ./build.sh test    install what the tests need too, build, run every test (also under
#                      sanitizers) and the fuzzers
#   ./build.sh package install what building the Debian package needs, build it, print the path
#                      of the .deb
#   ./build.sh setup   install everything (also what retaking the README's pictures needs) and
#                      build, run nothing
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_root=${MONEYSOCK_BUILD_ROOT:-$source_dir/build}
jobs=${MONEYSOCK_JOBS:-$(nproc)}

# The Debian packages that building and running the program need.
run_packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libqt6printsupport6
    fonts-urw-base35 fonts-kaushanscript fonts-dancingscript fonts-klaudia-berenika
    fonts-liberation2 fontconfig
    libcups2-dev  # build/run: the printing module asks the CUPS scheduler what Qt does not tell
    qt6-tools-dev qt6-l10n-tools  # build: lupdate and lrelease make the catalogues of the texts
    # the History window's chart module; Debian's Qt Charts package misses the OpenGL files
    # that its CMake configuration asks for
    qt6-charts-dev libqt6opengl6-dev
)
# And those that building the Debian package needs (its library dependencies are read from the
# binaries).
package_packages=(dpkg-dev file)
# And those that only the tests, the sanitizer build, the benchmarks and the fuzzers need.
test_packages=(
    git  # the formatting check lists the project's files
    clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool
    openbox x11-utils  # a window manager that keeps the active window, and xprop to see it run
    weston qt6-wayland  # a Wayland compositor, and Qt's client for it, for the native start
    cups cups-client poppler-utils
    python3
    libxdamage-dev  # bench: the launcher that times the first pixels of a window from outside
    libxtst-dev strace  # bench: the deposit pressed from outside and the replay of its disk calls
    desktop-file-utils appstream dpkg-dev man-db file lintian binutils
    # the accessibility test reads the windows through a private AT-SPI bus
    at-spi2-core
    python3-pyatspi
    dbus
    qt6-translations-l10n  # Qt's own catalogues, which the program loads for the user's language
    # the screen-reader test: Orca speaking through the speech server's espeak-ng voice (under
    # the window manager above: Orca follows the active window), and the tools it waits with
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libglib2.0-bin procps
    # the C library's own regional settings, so that a test under German settings really has
    # a comma locale in the process
    locales-all
    # the faces of other scripts that the package recommends, for the test of every locale's
    # clock
    fonts-noto-core fonts-wqy-microhei
    # a dark desktop theme for the screen test of the main window (GTK's Adwaita dark)
    qt6-gtk-platformtheme
    # the power-cut test boots Debian's kernel under QEMU on an ext4 and an XFS disk image
    qemu-system-x86 xfsprogs cpio
)
# And those that only retaking the README's pictures needs (packaging/screenshot.sh: a dark
# desktop theme, the window's rectangle, the cut).
docs_packages=(qt6-gtk-platformtheme x11-utils imagemagick)

# install_packages PACKAGE...: installs those not installed yet, as root or through sudo.
# Another apt run on the machine holds the lock for a while; wait for it instead of failing.
install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build DIR TARGET [cmake options...]: configures DIR and builds TARGET (all: everything).
build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$source_dir" -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
    cmake --build "$dir" --target "$target" -j "$jobs"
}

# build_program TARGET: builds TARGET in the release directory; a directory that the tests
# configured keeps its tests, any other gets the program alone.
build_program() {
    if [ -f "$build_root/release/CMakeCache.txt" ] &&
        grep -qx 'MONEYSOCK_TESTS:BOOL=ON' "$build_root/release/CMakeCache.txt"; then
        build "$build_root/release" "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    else
        build "$build_root/release" "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DMONEYSOCK_TESTS=OFF -DMONEYSOCK_BENCH=OFF
    fi
}

run_tests() {
    local dir=$1
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

case ${1:-} in
    setup)
        install_packages "${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" \
            "${docs_packages[@]}"
        build "$build_root/release" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONEYSOCK_TESTS=ON \
            -DMONEYSOCK_BENCH=ON
        ;;
    run)
        install_packages "${run_packages[@]}"
        build_program moneysock
        exec "$build_root/release/app/moneysock"
        ;;
    package)
        install_packages "${run_packages[@]}" "${package_packages[@]}"
        build_program moneysock_package_files
        rm -rf "$build_root/package"
        mkdir -p "$build_root/package"
        (cd "$build_root/release" && cpack -G DEB -B "$build_root/package" \
            >"$build_root/package/cpack.log" 2>&1) || {
            cat "$build_root/package/cpack.log" >&2
            exit 1
        }
        ls "$build_root"/package/moneysock_*.deb
        ;;
    test)
        install_packages "${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
        "$source_dir/tools/check-format"
        build "$build_root/release" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONEYSOCK_TESTS=ON \
            -DMONEYSOCK_BENCH=ON
        run_tests "$build_root/release"
        build "$build_root/sanitize" all -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
            -DMONEYSOCK_SANITIZE=ON -DMONEYSOCK_BENCH=OFF
        run_tests "$build_root/sanitize"
        MONEYSOCK_FUZZ_BUILD="$build_root/fuzz" "$source_dir/fuzz/run"
        ;;
    *)
        echo "usage: $0 run | test | package | setup" >&2
        exit 2
        ;;
esac
