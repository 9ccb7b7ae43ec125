#!/bin/sh
# Throughput of tavmatch with the sample player on both sides at short clocks, --concurrency 2
# against 1, and tavmatch's own peak memory at --concurrency 8. Medians of ROUNDS runs.
#   bench/match_runs.sh [BUILD_DIR] [ROUNDS]
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Games per second of one run. Enough games that the last one, left running alone while the
# other core idles, weighs little: throughput is what a long run sustains.
games=24
throughput() {
    out="$work/run-$1-$2"
    start=$(date +%s.%N)
    "$build/tavmatch" --player a="$build/autoplayer" --player b="$build/autoplayer" \
        --games "$games" --time 1 --seed "$2" --concurrency "$1" --out "$out" > /dev/null
    end=$(date +%s.%N)
    awk "BEGIN { print $games / ($end - $start) }"
}

for concurrency in 1 2; do
    for round in $(seq "$rounds"); do throughput "$concurrency" "$round"; done | median \
        > "$work/games-per-second-$concurrency"
done
one=$(cat "$work/games-per-second-1")
two=$(cat "$work/games-per-second-2")
printf 'throughput --concurrency 1: %.3f games/s\n' "$one"
printf 'throughput --concurrency 2: %.3f games/s (%.2f times; goal at least 1.8 on two cores)\n' \
    "$two" "$(awk "BEGIN { print $two / $one }")"

for round in $(seq "$rounds"); do
    /usr/bin/time -f '%M' -o "$work/rss-$round" "$build/tavmatch" \
        --player a="$build/autoplayer" --player b="$build/autoplayer" --games 16 --time 0.5 \
        --seed "$round" --concurrency 8 --out "$work/rss-run-$round" > /dev/null
    cat "$work/rss-$round"
done | median > "$work/rss"
printf 'peak memory at --concurrency 8: %s KiB (goal: at most 20 MB)\n' "$(cat "$work/rss")"
