#!/usr/bin/env bash
# Installs what is needed, builds the board and the players, makes a playing folder in which
# "A.exe" and "B.exe" are the same player, and starts the board there.
#   bash scripts/play.sh        the sample player (game type 1)
#   bash scripts/play.sh N      the example player for game type N (1, 2 or 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
play="$root/play"

usage() {
    echo "usage: bash scripts/play.sh [game type: 1, 2 or 3]" >&2
    exit 2
}
(($# <= 1)) || usage
case "${1-}" in
"") player=autoplayer ;;
1 | 2 | 3) player="tav-example-player-$1" ;;
*) usage ;;
esac

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tavboard "$player"

mkdir -p "$play"
install -m 0755 "$build/$player" "$play/A.exe"
install -m 0755 "$build/$player" "$play/B.exe"
cd "$play"
exec "$build/tavboard"
