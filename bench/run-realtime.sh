#!/bin/sh
# The host's real-time cost on real processes (see bench/RealtimeBench.cpp), in one table.
#
#   bench/run-realtime.sh [--build DIR] [--before QUEX] [quex-realtime options]
#
# --build DIR    the build folder whose app/quex and bench/quex-realtime are used (default: build)
# --before QUEX  another build of the program, measured in the same run, interleaved with this one
#                (labelled "before"; this build's program is "after")
# Further options go to quex-realtime: --seconds 30, --settle 8, --baud 19200,115200,
# --platform offscreen,xcb, --display :N (the Xvfb display for xcb; default $QUEX_BENCH_DISPLAY
# or :99), --windows main,each,all (the main window alone; every window opened once and closed
# again before the next; every window opened once and kept open),
# --repeat N (the whole set N times, interleaved, with a table of medians), --smoke (a few
# seconds a run, offscreen, 115200 only).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
before=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --before) before=$2; shift 2 ;;
    *) break ;;
  esac
done
tool="$build/bench/quex-realtime"
quex="$build/app/quex"
for f in "$tool" "$quex"; do
  [ -x "$f" ] || { echo "run-realtime: $f is not built" >&2; exit 2; }
done
echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -n1)"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
if [ -n "$before" ]; then
  "$tool" --display "${QUEX_BENCH_DISPLAY:-:99}" --quex "$before" --label before --quex "$quex" --label after "$@" || status=$?
else
  "$tool" --display "${QUEX_BENCH_DISPLAY:-:99}" --quex "$quex" --label quex "$@" || status=$?
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
