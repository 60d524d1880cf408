#!/usr/bin/env bash
# Configures and builds into build/ (incrementally).
set -euo pipefail
cd "$(dirname "$0")/.."
# Let compiler caches hit across clones of the project in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "${JOBS:-2}"
