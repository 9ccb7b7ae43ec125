#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# Widgets render off screen, so the tests need no display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder
# of its own; any report fails the test that made it. -O1 and line tables only keep the build
# quick and the reports readable. The speed tools are left out.
sanitized="$root/build-asan"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build "$sanitized" --parallel "$(nproc)"
# fontconfig, under Qt's text drawing, keeps its caches to the end; no other leak is allowed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1
# The package test would pack the sanitized programs and the browser test mostly waits on
# Chromium: both ran above, and neither reaches code the other suites leave out.
ctest --test-dir "$sanitized" --output-on-failure --parallel "$(nproc)" --timeout 300 \
    --label-exclude 'package|browser'
