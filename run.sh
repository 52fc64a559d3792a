#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated drive on a pseudo-terminal and then
# the program, which finds the drive through QUEX-Ports.ini in the working directory.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUEX_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j"$(nproc)" --target quex quex-sim
BIN=$(cd "$BUILD_DIR" && pwd)

# The program reads its settings and texts from its working directory.
WORK=${QUEX_WORKDIR:-$PWD/out/run}
mkdir -p "$WORK"
for f in resources/*; do
  [ -f "$f" ] || continue
  # Settings the user changed in an earlier run are kept.
  case "$(basename "$f")" in QUEX.ini) [ -e "$WORK/QUEX.ini" ] && continue ;; esac
  cp "$f" "$WORK/"
done
cd "$WORK"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -x "$BIN/sim/quex-sim" ]; then
  "$BIN/sim/quex-sim" --ports-file QUEX-Ports.ini &
  pids+=($!)
  # Wait until the simulator has published its pseudo-terminal.
  for _ in $(seq 50); do grep -q '^COM1=' QUEX-Ports.ini 2>/dev/null && break; sleep 0.1; done
  echo "Simulated drive: $(grep '^COM1=' QUEX-Ports.ini)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program under Xvfb (a virtual X server)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$BIN/app/quex"
fi
"$BIN/app/quex"
