#!/usr/bin/env bash
# The desktop program end to end: opens its window (under Xvfb unless only a real display is
# there), renders 30 frames at the fixed step and writes a PNG of the window's size.
# Usage: window_screenshot.sh GAME OUTDIR. Exit 77 (skipped) without a display and xvfb-run.
set -u
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy  # Xvfb has no sound device
if command -v xvfb-run >/dev/null 2>&1; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    run=()
else
    echo "skipped: no display and no xvfb-run"
    exit 77
fi
"${run[@]}" "$game" --data-dir "$out/data" --screenshot "$out/out.png" --frames 30 || {
    echo "FAIL: the game ended with status $?"
    exit 1
}
[ -s "$out/out.png" ] || { echo "FAIL: no screenshot written"; exit 1; }
# PNG: an 8-byte signature, then the IHDR chunk whose data starts with width and height (big-endian).
read -r -a b < <(od -An -v -tu1 -N24 "$out/out.png" | tr -s ' \n' ' ')
[ "${b[0]}-${b[1]}-${b[2]}-${b[3]}" = "137-80-78-71" ] || { echo "FAIL: not a PNG"; exit 1; }
w=$(( (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19] ))
h=$(( (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23] ))
[ "$w" -eq 1280 ] && [ "$h" -eq 720 ] || { echo "FAIL: the screenshot is ${w}x${h}, not 1280x720"; exit 1; }
echo "ok: $out/out.png ${w}x${h}"
