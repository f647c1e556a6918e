#!/bin/sh
# Installs the large programs that only the benchmarks in bench/ run as
# peers: Blender (normal-map baking), assimp's command-line tool and test
# models (mesh conversion, motion-capture clips) and OpenJPEG's tools. The
# benchmarks that need one of them say so and skip when it is absent.
set -eu
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
as_root apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  blender assimp-utils assimp-testmodels libopenjp2-tools
