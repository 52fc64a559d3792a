#!/usr/bin/env bash
# Installs what is missing, builds, runs every test with ctest (unit, gui, end-to-end in a real
# X window, soak, benchmark smoke run), then runs each fuzz target briefly under ASan and UBSan.
#   FUZZ_SECONDS=0 ./test.sh    skips the fuzz runs
#   SANITIZE=1 ./test.sh        after the plain suite, builds a second tree (build-asan, clang,
#                               AddressSanitizer with leak detection and UndefinedBehaviorSanitizer,
#                               every finding fatal) and runs the whole suite there again
#   SANITIZE=only ./test.sh     only that sanitizer build and suite
#   TIDY=1 ./test.sh            also runs clang-tidy on the product code (scripts/tidy.sh)
# Both trees treat compiler warnings as errors.
# Environment: BUILD_DIR (build), SAN_BUILD_DIR (build-asan), BUILD_JOBS and TEST_JOBS (nproc),
# CMAKE_ARGS and CTEST_ARGS (passed on to both trees). ccache is used when it is installed.
set -euo pipefail
cd "$(dirname "$0")"
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
SANITIZE=${SANITIZE:-0}
BUILD_JOBS=${BUILD_JOBS:-$(nproc)}
TEST_JOBS=${TEST_JOBS:-$(nproc)}
[ "$SANITIZE" = only ] && FUZZ_SECONDS=0
# clang builds the fuzz targets and the sanitizer tree.
if [ "$FUZZ_SECONDS" != 0 ] || [ "$SANITIZE" != 0 ]; then ./scripts/install-deps.sh --fuzz; else ./scripts/install-deps.sh; fi
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [ "$SANITIZE" != only ]; then
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUEX_WERROR=ON "${LAUNCHER[@]}" ${CMAKE_ARGS:-}
  cmake --build "$BUILD_DIR" -j"$BUILD_JOBS"
  (cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$TEST_JOBS" --timeout 300 ${CTEST_ARGS:-})
fi

if [ "$SANITIZE" != 0 ]; then
  # clang: it compiles this code base faster than gcc, and its sanitizer runtime is the one the
  # fuzz targets use. -O1 with line tables only: a quicker build and test run, and still
  # a file and line for every frame of a report.
  SAN_DIR=${SAN_BUILD_DIR:-build-asan}
  started=$SECONDS
  cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DQUEX_SANITIZE=ON -DQUEX_WERROR=ON \
        "${LAUNCHER[@]}" ${CMAKE_ARGS:-}
  cmake --build "$SAN_DIR" -j"$BUILD_JOBS"
  built=$SECONDS
  # The programs the end-to-end tests start (quex, quex-sim) inherit these settings.
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A sanitized binary runs a few times slower, so each test gets more time.
  (cd "$SAN_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$TEST_JOBS" --timeout 900 ${CTEST_ARGS:-})
  echo "sanitizer tree: build $((built - started)) s, suite $((SECONDS - built)) s"
fi

if [ "${TIDY:-0}" != 0 ]; then
  scripts/tidy.sh "${BUILD_DIR:-build}"
fi

if [ "$FUZZ_SECONDS" != 0 ]; then
  FUZZ_JOBS=$BUILD_JOBS fuzz/run.sh "$FUZZ_SECONDS"
fi
