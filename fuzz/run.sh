#!/usr/bin/env bash
# Builds the player's fuzz target with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it, seeded with the built-in maps. Not part of the build or the tests.
#   fuzz/run.sh [seconds, default 300] [extra libFuzzer options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-fuzz"
seconds=${1:-300}
shift || true

mkdir -p "$out/corpus"
clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -DAUTOPLAYER_NO_MAIN -I"$root/player" "$root/fuzz/fuzz_player.cpp" -o "$out/fuzz_player"
cp "$root"/board/res/*.txt "$out/corpus/"
"$out/fuzz_player" -max_total_time="$seconds" -print_final_stats=1 -dict="$root/fuzz/player.dict" \
    -artifact_prefix="$out/" "$@" "$out/corpus"
