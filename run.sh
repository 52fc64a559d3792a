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
# The help pages, which the program looks for in a help folder beside its settings.
[ -d resources/help ] && cp -r resources/help "$WORK/"
cd "$WORK"

pids=()
cleanup() {
  # Newest first: the program, then the X server and the simulated drive.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -x "$BIN/sim/quex-sim" ]; then
  # A COM1 line left by an earlier run that did not end cleanly would be taken for the new one.
  [ -f QUEX-Ports.ini ] && sed -i '/^COM1=/d' QUEX-Ports.ini
  "$BIN/sim/quex-sim" --ports-file QUEX-Ports.ini &
  pids+=($!)
  # Wait until the simulator has published its pseudo-terminal.
  for _ in $(seq 50); do grep -q '^COM1=' QUEX-Ports.ini 2>/dev/null && break; sleep 0.1; done
  echo "Simulated drive: $(grep '^COM1=' QUEX-Ports.ini)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program under Xvfb (a virtual X server)."
  d=99
  while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
  Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp -noreset &
  pids+=($!)
  export DISPLAY=":$d"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
  echo "Display $DISPLAY (take a picture with: DISPLAY=$DISPLAY import -window root quex.png)"
fi

# In the background, so that Ctrl+C or a time limit ends the program, the X server and the
# simulated drive together.
"$BIN/app/quex" &
pids+=($!)
wait "${pids[-1]}"
