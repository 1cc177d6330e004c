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
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The script returns at once when the sources are there.
if [[ $web == 1 ]]; then "$here/web/fetch-sources.sh"; fi
