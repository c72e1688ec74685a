#!/usr/bin/env bash
# The date benchmark's ratios in four builds, side by side: g++ and clang,
# each with link-time optimisation (Release, -O3) and without it
# (RelWithDebInfo, -O2). Three runs each; the build trees go under
# build-bench/.
#
#   bench/builds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
for compiler in g++ clang++; do
    for lto in ON OFF; do
        type=$([ $lto = ON ] && echo Release || echo RelWithDebInfo)
        dir=build-bench/$compiler-lto-$lto
        CXX=$compiler cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=$type -DMDATES_LTO=$lto -DMDATES_TESTS=OFF >/dev/null
        cmake --build "$dir" --target dates_bench >/dev/null
        echo "== $compiler, $type, link-time optimisation $lto"
        python3 bench/ratios.py "$dir/bench/dates_bench" 3 | sed -n '/^$/,$p'
    done
done
