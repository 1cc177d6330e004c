#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when a display exists,
# headless otherwise. Extra arguments go to the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target shiverhall
exec build/release/app/shiverhall "$@"
