#!/usr/bin/env bash
# Builds the tests that drive handlers and screens with AddressSanitizer and
# UBSan into build-asan/ (incrementally) and runs them: a screen freed while its
# own code still runs, a coroutine resumed on a deleted object, or a call into
# an object already destroyed (an event filter outliving its control) fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLC_ASAN=ON -DLC_BUILD_MANUAL=OFF
fi
tests=(tst_handlerqueue tst_queuemodel tst_handlers tst_screenlife tst_mainwindow tst_frmControl tst_Memoryaccess
       tst_frmProgram tst_frmBurstProgram tst_motion_handlers tst_frmDiodeScreen tst_frmChiller tst_frmCrysTemp)
# The screens' life with the program's real modal boxes, and the painted controls.
tests+=(platform_controls tst_windowplace)
cmake --build build-asan -j "${JOBS:-2}" --target "${tests[@]}"
cd build-asan
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
# Leaks are Qt's own at exit; what counts here is memory used after it was freed.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j "${JOBS:-2}" -R "$regex"
