#!/usr/bin/env bash
# Installs the Debian packages listed in tools/debian-packages.txt that are not installed yet.
# Safe to run again: when nothing is missing it touches nothing. With --web, also the browser
# build's packages (tools/web/debian-packages.txt) and the Debian sources of the libraries it
# compiles itself (tools/web/fetch-sources.sh), unless present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/debian-packages.txt")
web=0
if [[ "${1:-}" == --web ]]; then
  web=1
  lists+=("$here/web/debian-packages.txt")
fi
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "${lists[@]}")

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The HUD's icon set (tools/icons, pinned by its lockfile; node_modules is git-ignored). npm comes
# with nodesource's nodejs, so Debian's npm is added only where it is missing. The build draws
# plain squares without the set, so a failed download warns instead of stopping.
icons_pin=$(grep -o '"@iconify-json/game-icons": *"[^"]*"' "$here/icons/package.json" | grep -o '[0-9][^"]*')
icons_have=$(grep -o '"version": *"[^"]*"' "$here/icons/node_modules/@iconify-json/game-icons/package.json" \
  2>/dev/null | grep -o '[0-9][^"]*' || true)
if [[ "$icons_have" != "$icons_pin" ]]; then
  if ! command -v npm >/dev/null; then $sudo apt-get install -y -qq --no-install-recommends npm; fi
  echo "setup: installing the icon set (tools/icons)"
  (cd "$here/icons" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) ||
    echo "setup: the icon set could not be installed; the HUD icons will be plain squares"
fi
# The script returns at once when the sources are there.
if [[ $web == 1 ]]; then "$here/web/fetch-sources.sh"; fi
