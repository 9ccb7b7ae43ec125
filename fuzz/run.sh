#!/usr/bin/env bash
# Builds a fuzz target, the board's or the player's, with clang-14, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/ and runs it on a working corpus seeded from
# the one kept in the tree. Not part of the build or the tests.
#   fuzz/run.sh board|player [seconds, default 300] [extra libFuzzer options...]
# New inputs gather in build-fuzz/corpus/<target>. To keep the few that add coverage in the
# tree, where the corpus replay tests run them:
#   build-fuzz/fuzz_<target> -merge=1 fuzz/corpus/<target> build-fuzz/corpus/<target>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-fuzz"
target=${1:-}
if [[ $target != board && $target != player ]]; then
    echo "usage: fuzz/run.sh board|player [seconds] [libFuzzer options...]" >&2
    exit 2
fi
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))

# Everything is instrumented for coverage; only the targets link libFuzzer's main.
flags="-O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
flags+=" -fno-sanitize-recover=all"
cmake -S "$root" -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$flags" -DTAV_FUZZ=ON -DTAV_BENCH=OFF >/dev/null
cmake --build "$out" --target "fuzz_$target" --parallel "$(nproc)"

# fontconfig, which Qt uses to draw the board's numbers, keeps its caches to the end.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
corpus="$out/corpus/$target"
mkdir -p "$corpus"
cp "$root/fuzz/corpus/$target"/* "$corpus/"
"$out/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="$root/fuzz/$target.dict" -artifact_prefix="$out/" "$@" "$corpus"
