#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs Moneysock.
#
#   ./build.sh run     install what is missing, build, start Moneysock in the current directory
#   ./build.sh test    install what is missing, build, run every test (also under sanitizers)
#   ./build.sh setup   only install and build
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_root=${MONEYSOCK_BUILD_ROOT:-$source_dir/build}
jobs=${MONEYSOCK_JOBS:-$(nproc)}

# Every Debian package that the build, the program and the tests need.
packages=(
    build-essential cmake ninja-build clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libqt6printsupport6
    fonts-urw-base35 fonts-kaushanscript fonts-dancingscript fonts-klaudia-berenika
    fonts-liberation2 fontconfig
    xvfb xauth xdotool x11-utils
    cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils libcups2-dev
    util-linux
    desktop-file-utils appstream dpkg-dev man-db file
)

install_packages() {
    local missing=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build DIR [cmake options...]
build() {
    local dir=$1
    shift
    cmake -S "$source_dir" -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() {
    local dir=$1
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

case ${1:-} in
    setup)
        install_packages
        build "$build_root/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        ;;
    run)
        install_packages
        build "$build_root/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        exec "$build_root/release/app/moneysock"
        ;;
    test)
        install_packages
        "$source_dir/tools/check-format"
        build "$build_root/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        run_tests "$build_root/release"
        build "$build_root/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
            -DMONEYSOCK_SANITIZE=ON -DMONEYSOCK_BENCH=OFF
        run_tests "$build_root/sanitize"
        MONEYSOCK_FUZZ_BUILD="$build_root/fuzz" "$source_dir/fuzz/run"
        ;;
    *)
        echo "usage: $0 run | test | setup" >&2
        exit 2
        ;;
esac
