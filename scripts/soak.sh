#!/usr/bin/env bash
# Soak run: the program against laser-sim with random line trouble for several
# minutes (arguments go to lc_soak: --minutes M --rate R --seed N --faults-wanted F).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
QT_QPA_PLATFORM=offscreen build/bench/lc_soak "$@"
