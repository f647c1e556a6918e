#!/bin/sh
# Installs what a fresh Debian 12 machine lacks for the 32-bit build, then
# configures and builds the project into build/ (or the directory given).
set -eu
cd "$(dirname "$0")/.."
build_dir=build
if [ $# -gt 0 ]; then build_dir=$1; shift; fi

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Build tools and test framework; the compression, image and geometry
# libraries the tests and benchmarks compare against; the independent image
# readers the tests open written files with (ImageMagick, libtiff's tools,
# Pillow).
packages="g++-multilib cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev:i386 libbenchmark-dev:i386 zlib1g-dev:i386
  liblzma-dev:i386 libzstd-dev:i386 liblz4-dev:i386
  libstb-dev:i386 libtiff-dev:i386 libsquish-dev:i386 libnvtt-dev:i386
  libmeshoptimizer-dev:i386 libnanoflann-dev
  imagemagick libtiff-tools python3-pil xz-utils"
missing=
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  as_root dpkg --add-architecture i386
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

cmake -S . -B "$build_dir" -G Ninja --toolchain cmake/i386-linux-gnu.cmake "$@"
cmake --build "$build_dir"
