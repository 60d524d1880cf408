#!/usr/bin/env bash
# Builds and runs the benchmarks over laser-sim's paced pseudo-terminal: the
# exchange against the wire time at 19,200 baud (arguments go to lc_bench),
# then how long the home layout's polling blocks the user interface, the
# memory image copy through the memory screen, a program's 0 to 30 A
# current ramp against its wire time, the remote control's round trip and
# ramp against theirs, what recording costs above the home layout's polling,
# and the Trends window on a week of 16 series.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${JOBS:-2}" --target lc_bench lc_bench_home lc_bench_memory lc_bench_program \
  lc_bench_remote lc_bench_recording lc_bench_trends laser-sim
"$build/bench/lc_bench" "$@"
echo
"$build/bench/lc_bench_home"
echo
"$build/bench/lc_bench_memory"
echo
"$build/bench/lc_bench_program"
echo
"$build/bench/lc_bench_remote"
echo
"$build/bench/lc_bench_recording"
echo
"$build/bench/lc_bench_trends"
