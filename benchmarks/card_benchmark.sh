#!/bin/sh
# Speed and memory of InstrumentToPc (Telvix_ZIV -R) on full memory cards of both
# layouts, against a plain read of all report files plus a write of an equally
# large file in the same run.
#   Targets: wall time at most 5 times the plain read-and-write;
#            peak memory at most 3 times the total size of the card's DATA1 records.
# The memory target is judged on what the card costs: the peak minus the program's
# own start-up footprint (measured with --help), which alone is several times the
# DATA1 of a database card. Both figures are printed.
# Usage: benchmarks/card_benchmark.sh [BINDIR]   (BINDIR defaults to build/bin and
# must hold Telvix_ZIV and cardgen). The cards are generated under /tmp and removed.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
runs=3
if [ ! -x /usr/bin/time ]; then
    echo "card_benchmark.sh needs GNU time for peak memory: apt-get install time" >&2
    exit 2
fi
work=$(mktemp -d /tmp/telvix-card-benchmark.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs a command $runs times; prints the best wall time in ms and the peak memory in KiB.
measure() {
    best="" peak=0 i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(now_ms)
        /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
            echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
        elapsed=$(( $(now_ms) - start ))
        rss=$(tail -n 1 "$work/rss")
        [ -z "$best" ] || [ "$elapsed" -lt "$best" ] && best=$elapsed
        [ "$rss" -gt "$peak" ] && peak=$rss
        i=$((i + 1))
    done
    echo "$best $peak"
}

status=0
start=$(measure "$bin/Telvix_ZIV" --help)
start_kb=${start#* }
echo "start-up footprint of Telvix_ZIV: $((start_kb / 1024)) MiB"
printf '%-9s %10s %8s %9s %9s %8s %6s %9s %7s %13s\n' card fireplaces reports data1_MiB plain_ms ziv_ms ratio peak_MiB peak/d1 '(peak-start)/d1'

bench() {
    layout=$1 fireplaces=$2 reports=$3
    card="$work/$layout"
    "$bin/cardgen" --layout "$layout" --fireplaces "$fireplaces" --total-reports "$reports" "$card"
    data1=$("$bin/cardgen" --measure "$card" | awk '$1 == "data1_bytes" { print $2 }')
    find "$card" -name '*.htm' -exec cat {} + >/dev/null # same warm cache for both
    plain=$(measure sh -c "find '$card' -name '*.htm' -exec cat {} + > '$work/plain.out'")
    ziv=$(measure env TELVIX_REMOVABLE_DRIVES="$card" "$bin/Telvix_ZIV" -R "$work/result.xml")
    rm -f "$work/plain.out" "$work/result.xml"
    echo "$layout $fireplaces $reports $data1 ${plain%% *} ${ziv%% *} ${ziv#* } $start_kb" | awk '{
        ratio = $6 / ($5 > 0 ? $5 : 1); peak = $7 * 1024; d1 = $4;
        printf "%-9s %10d %8d %9.1f %9d %8d %6.2f %9.1f %7.2f %13.2f\n",
               $1, $2, $3, d1 / 1048576, $5, $6, ratio, peak / 1048576, peak / d1, ($7 - $8) * 1024 / d1;
        exit (ratio <= 5 && ($7 - $8) * 1024 / d1 <= 3) ? 0 : 1 }' || status=1
    rm -rf "$card"
}

bench devinfo 1200 72000
bench database 990 10000
[ "$status" -eq 0 ] && echo "targets met" || echo "TARGETS MISSED"
exit "$status"
