#!/usr/bin/env bash
# The date benchmark's ratios in four builds, side by side: g++ and clang,
# each with link-time optimisation (Release, -O3) and without it
# (RelWithDebInfo, -O2), from the bench-* presets in CMakePresets.json.
# Three runs each; the build trees go under build/bench-*.
#
#   bench/builds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in bench-gcc-lto bench-gcc bench-clang-lto bench-clang; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" >/dev/null
    echo "== $preset"
    python3 bench/ratios.py "build/$preset/bench/dates_bench" 3 | sed -n '/^$/,$p'
done
