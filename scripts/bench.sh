#!/usr/bin/env bash
# Builds and runs the link benchmark: the exchange over laser-sim's paced
# pseudo-terminal against the wire time at 19,200 baud. Arguments go to lc_bench.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${JOBS:-2}" --target lc_bench laser-sim
exec "$build/bench/lc_bench" "$@"
