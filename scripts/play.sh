#!/usr/bin/env bash
# Installs what is needed, builds both programs, makes a playing folder in which "A.exe" and
# "B.exe" are the sample player, and starts the board there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
play="$root/play"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tavboard autoplayer

mkdir -p "$play"
install -m 0755 "$build/autoplayer" "$play/A.exe"
install -m 0755 "$build/autoplayer" "$play/B.exe"
cd "$play"
exec "$build/tavboard"
