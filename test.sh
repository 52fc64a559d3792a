#!/usr/bin/env bash
# Installs what is missing, builds, runs every test with ctest (unit, gui, end-to-end in a real
# X window, soak, benchmark smoke run), then runs each fuzz target briefly under ASan and UBSan.
#   FUZZ_SECONDS=0 ./test.sh    skips the fuzz runs
set -euo pipefail
cd "$(dirname "$0")"
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
if [ "$FUZZ_SECONDS" != 0 ]; then ./scripts/install-deps.sh --fuzz; else ./scripts/install-deps.sh; fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j"$(nproc)"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300 ${CTEST_ARGS:-})
if [ "$FUZZ_SECONDS" != 0 ]; then
  FUZZ_JOBS=$(nproc) fuzz/run.sh "$FUZZ_SECONDS"
fi
