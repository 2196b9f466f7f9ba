#!/bin/sh
# Runs two builds of telvix_benchmarks in turns and prints, for every benchmark both
# know, the best CPU time of each and how many times as fast the second one is.
# Taken in turns, so that both meet the machine in the same moods; the best of each,
# because a busy machine only ever makes a run slower.
# Usage: benchmarks/compare_benchmarks.sh OLD_BINARY NEW_BINARY [FILTER] [ROUNDS]
#   FILTER defaults to the KORONTA answer's benchmarks, ROUNDS to 5.
# A build from before a change: git worktree add /tmp/old <commit>, then configure
# and build its telvix_benchmarks target as usual.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 OLD_BINARY NEW_BINARY [FILTER] [ROUNDS]" >&2
    exit 2
fi
old=$1 new=$2 filter=${3:-Koronta\$} rounds=${4:-5}
work=$(mktemp -d /tmp/telvix-compare-benchmarks.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

run() {
    "$1" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null \
        | grep '^"BM_' >> "$2"
}

i=0
while [ "$i" -lt "$rounds" ]; do
    run "$old" "$work/old.csv"
    run "$new" "$work/new.csv"
    i=$((i + 1))
done

printf "%-40s %12s %12s %8s\n" "benchmark (best of $rounds, CPU time)" "old ns" "new ns" "speedup"
# CSV columns: name, iterations, real_time, cpu_time, ...
awk -F, '
    FNR == NR { if (!($1 in old) || $4 < old[$1]) old[$1] = $4; next }
    { if (!($1 in new) || $4 < new[$1]) new[$1] = $4 }
    END {
        for (name in old) if (name in new) {
            label = name; gsub(/"/, "", label)
            printf "%-40s %12.0f %12.0f %7.2fx\n", label, old[name], new[name], old[name] / new[name]
        }
    }' "$work/old.csv" "$work/new.csv" | sort
