#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded time on its seed corpus.
#   fuzz/run.sh [seconds per target, default 20] [target ...]
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs, default 1).
# New corpus entries go to a scratch folder, so the seeds in fuzz/corpus stay small; inputs that
# crash are kept in fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-20}
shift || true
TARGETS=("$@")
# Every target that fuzz/CMakeLists.txt adds, unless some are named.
[ ${#TARGETS[@]} -gt 0 ] || mapfile -t TARGETS < <(sed -n 's/^quex_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
CLANG=$(command -v clang++ || true)
if [ -z "$CLANG" ]; then
  echo "fuzz: clang++ not installed (apt-get install clang)"; exit 1
fi
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CLANG" \
      -DQUEX_BUILD_FUZZ=ON -DQUEX_BUILD_TESTS=OFF "${LAUNCHER[@]}" >/dev/null
nice cmake --build "$BUILD" -j"${FUZZ_JOBS:-1}" --target "${TARGETS[@]}"

# No leak check per input: a target whose state outlives an input (the dispatcher's queue) would
# have LeakSanitizer scan the whole heap after most inputs, three times the cost of the input.
# The replay of every corpus in the sanitizer tree (test.sh, SANITIZE=1) checks for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${TARGETS[@]}"; do
  work=$(mktemp -d)
  mkdir -p "fuzz/crashes/$t" "fuzz/corpus/$t"
  echo "== $t: ${SECONDS_EACH}s"
  if ! "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="fuzz/crashes/$t/" -print_final_stats=1 "$work" "fuzz/corpus/$t" \
       2>"$work/log"; then
    status=1
    tail -40 "$work/log"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | sed "s/^/   /" || true
  rm -rf "$work"
done
exit $status
