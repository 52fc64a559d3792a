#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy on the product code (not tests, benchmarks or fuzz
# targets); any finding fails. Needs a configured build tree for its compile commands.
#   scripts/tidy.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
command -v clang-tidy >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang-tidy
[ -f "$BUILD_DIR/compile_commands.json" ] || { echo "no $BUILD_DIR/compile_commands.json: configure first" >&2; exit 2; }
# The generated sources (moc, version) must exist before their users are looked at.
cmake --build "$BUILD_DIR" -j"$(nproc)" >/dev/null
files=$(python3 - "$BUILD_DIR" "$PWD" <<'PY'
import json, os, re, sys
build, root = sys.argv[1], sys.argv[2]
product = re.compile(r'^(app|base|cli|link|manual|params|program|serial|sim)/')
seen = set()
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    path = os.path.relpath(os.path.join(entry['directory'], entry['file']), root)
    if product.match(path) and path.endswith('.cpp') and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "clang-tidy: $(echo "$files" | wc -l) files"
echo "$files" | xargs -P"$(nproc)" -n4 clang-tidy -p "$BUILD_DIR" --quiet
echo "clang-tidy: clean"
