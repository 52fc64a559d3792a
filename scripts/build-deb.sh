#!/usr/bin/env bash
# Builds the Debian package from an existing build directory (after ./test.sh or a build of the
# programs): quex_<version>_<arch>.deb in that directory.
#   scripts/build-deb.sh [BUILD_DIR]        default: build
# Install it with:  apt-get install ./build/quex_*.deb
# The package is made from what the build installs; missing packaging tools (dpkg-dev) skip it
# with a notice rather than fail, as they are not part of the project.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
if [ ! -f "$BUILD_DIR/CPackConfig.cmake" ]; then
  echo "build-deb: no configured build in $BUILD_DIR; run ./test.sh or cmake first" >&2
  exit 1
fi
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-deb: SKIPPED, $tool is not installed (package dpkg-dev)"
    exit 0
  fi
done
# Only the installed programs are needed, not the tests.
targets=(quex quex-sim)
[ -d "$BUILD_DIR/cli" ] && targets+=(quex-cli)
cmake --build "$BUILD_DIR" --target "${targets[@]}"
(cd "$BUILD_DIR" && rm -f quex_*.deb && cpack -G DEB >cpack.log 2>&1) || { cat "$BUILD_DIR/cpack.log" >&2; exit 1; }
deb=$(ls "$BUILD_DIR"/quex_*.deb)
echo "build-deb: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

# No program of the package may carry a path of the build machine (the source or build
# folder): searched as 8-bit and as UTF-16 text, as Qt keeps its string literals.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
src=$(pwd)
leaks=$(find "$unpacked" -type f \( -perm -u+x -o -name '*.so' \) | while read -r f; do
  if strings -a "$f" | grep -qF "$src" || strings -a -el "$f" | grep -qF "$src"; then echo "${f#"$unpacked"}"; fi
done)
if [ -n "$leaks" ]; then
  echo "build-deb: programs hold the build machine's path $src:" >&2
  echo "$leaks" >&2
  exit 1
fi

# Debian's own check of the package: errors fail the build, warnings are shown.
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" | tee "$BUILD_DIR/lintian.log" || true
  if grep -q '^E:' "$BUILD_DIR/lintian.log"; then
    echo "build-deb: lintian found errors" >&2
    exit 1
  fi
  echo "build-deb: lintian: $(grep -c '^E:' "$BUILD_DIR/lintian.log") errors, $(grep -c '^W:' "$BUILD_DIR/lintian.log") warnings"
else
  echo "build-deb: lintian is not installed; the package was not checked (apt-get install lintian)"
fi
