#!/usr/bin/env bash
# Builds the browser game (the web preset) and runs its test in headless Chromium as a touch
# phone. ./test.sh runs it after the desktop tests unless SHIVERHALL_WEB=0.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh --web
preset=${SHIVERHALL_WEB_PRESET:-web}
# The build-time makers (the voiced lines, the built assets) are desktop programs: the desktop
# build runs them, and the data file packs what they wrote.
cmake --preset debug >/dev/null
cmake --build --preset debug --target voices built_assets
cmake --preset "$preset" >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build --preset "$preset"
# The test's driver, as the lockfile pins it; installed again only when the lockfile changes.
if ! cmp -s tools/web/package-lock.json tools/web/node_modules/.shiverhall-installed 2>/dev/null; then
  (cd tools/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error &&
    cp package-lock.json node_modules/.shiverhall-installed)
fi
node tools/web/browser-test.mjs "build/$preset/tools/web" "${SHIVERHALL_CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}"
