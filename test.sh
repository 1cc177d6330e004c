#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then builds the same
# tree with AddressSanitizer (LeakSanitizer included) and UndefinedBehaviorSanitizer and runs
# every test again there. SHIVERHALL_SKIP_ASAN=1 skips that second pass. Between the two, the
# browser build and its test in headless Chromium (it installs its own packages and library
# sources first) when SHIVERHALL_WEB=1: the bot does not yet win chapter 2 in the page, so the
# stage is not yet part of the default run. On 2 cores it adds about 17 minutes to a run of
# about 50 to 60 (docs/performance.md, "Phone browser").
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
# Both passes together need about 4 GB under build/; a full disk otherwise shows up only as
# an assembler error in the middle of the build.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt 4500000 ]; then
  echo "warning: $((free_kb / 1024)) MB free here; a full build and test run needs about 4 GB" >&2
fi
preset=${SHIVERHALL_PRESET:-debug}
# SHIVERHALL_WERROR=ON (as CI sets it) makes every compiler warning an error, in both passes.
werror=-DSHIVERHALL_WERROR=${SHIVERHALL_WERROR:-OFF}
cmake --preset "$preset" "$werror" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"

# The browser build and its touch-phone test in headless Chromium (tools/web/).
if [ "$preset" != asan ] && [ "${SHIVERHALL_WEB:-0}" = 1 ]; then
  echo "== the browser build in headless Chromium =="
  tools/web/build-and-test.sh
fi

if [ "$preset" != asan ] && [ "${SHIVERHALL_SKIP_ASAN:-0}" != 1 ]; then
  echo "== the same tests under ASan + UBSan =="
  cmake --preset asan "$werror" >/dev/null
  cmake --build --preset asan
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # The GL pixel check and the window screenshot load the system's GL and D-Bus libraries,
  # whose own leaks LeakSanitizer reports; alloc_check counts heap allocations by replacing the
  # allocator, which ASan already does.
  ctest --preset asan -E '^(render_check|window_screenshot|alloc_check|alloc_check_gl)$'
fi
