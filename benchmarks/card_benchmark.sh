#!/bin/sh
# Speed and memory of InstrumentToPc (Telvix_ZIV -R) on full memory cards of both
# layouts, against two baselines in the same run: cardreadparallel reads all report
# files with one thread per core (or at most six, whichever is faster) and writes
# and syncs an equally large file (what the machine allows); cardreadbaseline reads
# them in one thread and writes without syncing (the plain read-and-write).
#   Targets: wall time at most 1.5 times cardreadparallel;
#            peak memory beyond the start-up footprint at most 1.5 times the total
#            size of the card's DATA1 records.
# The ratio to the plain read-and-write is printed beside it.
# The start-up footprint (measured with --help) is printed on its own: alone it is
# several times the DATA1 of a database card.
# Usage: benchmarks/card_benchmark.sh [BINDIR]   (BINDIR defaults to build/bin and
# must hold Telvix_ZIV, cardgen, cardreadparallel and cardreadbaseline). The cards are generated under
# /tmp and removed.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
runs=5
max_ratio=1.5
max_memory=1.5
if [ ! -x /usr/bin/time ]; then
    echo "card_benchmark.sh needs GNU time for peak memory: apt-get install time" >&2
    exit 2
fi
work=$(mktemp -d /tmp/telvix-card-benchmark.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs a command once; prints its wall time in ms and its peak memory in KiB.
run_once() {
    start=$(now_ms)
    /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
        echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    echo "$(( $(now_ms) - start )) $(tail -n 1 "$work/rss")"
}

# Runs a command $runs times; prints the best wall time in ms and the peak memory in KiB.
measure() {
    best="" peak=0 i=0
    while [ "$i" -lt "$runs" ]; do
        result=$(run_once "$@")
        elapsed=${result% *} rss=${result#* }
        [ -z "$best" ] || [ "$elapsed" -lt "$best" ] && best=$elapsed
        [ "$rss" -gt "$peak" ] && peak=$rss
        i=$((i + 1))
    done
    echo "$best $peak"
}

# On many cores fewer threads read faster (they wait less for each other on the
# process's table of open files): the parallel baseline is timed both ways, with one
# thread per core and with at most as many as Telvix_ZIV reads a card with, and the
# faster counts.
capped_threads=6

status=0
start=$(measure "$bin/Telvix_ZIV" --help)
start_kb=${start#* }
# Both baselines and Telvix_ZIV use the cores this process may run on, so
# "taskset -c 0,1 sh benchmarks/card_benchmark.sh" measures a two-core machine.
echo "cores: $(nproc); start-up footprint of Telvix_ZIV: $(awk "BEGIN { printf \"%.1f\", $start_kb / 1024 }") MiB"
printf '%-9s %10s %8s %9s %10s %8s %9s %8s %7s %8s %9s %13s\n' card fireplaces reports data1_MiB result_MiB par_ms plain_ms ziv_ms /par /plain peak_MiB '(peak-start)/d1'

bench() {
    layout=$1 fireplaces=$2 reports=$3
    card="$work/$layout"
    "$bin/cardgen" --layout "$layout" --fireplaces "$fireplaces" --total-reports "$reports" "$card"
    # The new card goes to disk first: Telvix_ZIV syncs its result, and the journal
    # commit behind that sync would otherwise write the whole card for it.
    sync
    # Written out first: the next fdatasync would otherwise pay for the whole new card.
    sync
    data1=$("$bin/cardgen" --measure "$card" | awk '$1 == "data1_bytes" { print $2 }')
    # One run first: it warms the cache for both and tells the result's size.
    env TELVIX_REMOVABLE_DRIVES="$card" "$bin/Telvix_ZIV" -R "$work/result.xml" >/dev/null
    result=$(wc -c < "$work/result.xml")
    # Taken in turns, so that both meet the machine in the same moods.
    par_best="" plain_best="" ziv_best="" ziv_peak=0 i=0
    while [ "$i" -lt "$runs" ]; do
        par_run=$(run_once "$bin/cardreadparallel" "$card" "$work/plain.out" "$result")
        par_capped=$(run_once "$bin/cardreadparallel" "$card" "$work/plain.out" "$result" "$capped_threads")
        [ "${par_capped% *}" -lt "${par_run% *}" ] && par_run=$par_capped
        plain_run=$(run_once "$bin/cardreadbaseline" "$card" "$work/plain.out" "$result")
        # The plain read-and-write leaves its result unsynced: written out here, untimed,
        # so that the next run does not share the disk with that write-back.
        sync
        ziv_run=$(run_once env TELVIX_REMOVABLE_DRIVES="$card" "$bin/Telvix_ZIV" -R "$work/result.xml")
        [ -z "$par_best" ] || [ "${par_run% *}" -lt "$par_best" ] && par_best=${par_run% *}
        [ -z "$plain_best" ] || [ "${plain_run% *}" -lt "$plain_best" ] && plain_best=${plain_run% *}
        [ -z "$ziv_best" ] || [ "${ziv_run% *}" -lt "$ziv_best" ] && ziv_best=${ziv_run% *}
        [ "${ziv_run#* }" -gt "$ziv_peak" ] && ziv_peak=${ziv_run#* }
        i=$((i + 1))
    done
    plain="$plain_best" ziv="$ziv_best $ziv_peak"
    rm -f "$work/plain.out" "$work/result.xml"
    echo "$layout $fireplaces $reports $data1 $result ${plain%% *} ${ziv%% *} ${ziv#* } $start_kb $par_best" | awk \
        -v max_ratio="$max_ratio" -v max_memory="$max_memory" '{
        ratio = $7 / ($10 > 0 ? $10 : 1); plain_ratio = $7 / ($6 > 0 ? $6 : 1);
        d1 = $4; memory = ($8 - $9) * 1024 / d1;
        printf "%-9s %10d %8d %9.1f %10.1f %8d %9d %8d %7.2f %8.2f %9.1f %13.2f\n",
               $1, $2, $3, d1 / 1048576, $5 / 1048576, $10, $6, $7, ratio, plain_ratio, $8 / 1024, memory;
        exit (ratio <= max_ratio && memory <= max_memory) ? 0 : 1 }' || status=1
    rm -rf "$card"
}

bench devinfo 1200 72000
bench database 990 10000
[ "$status" -eq 0 ] && echo "targets met (time <= $max_ratio x parallel read and synced write, memory <= $max_memory x DATA1)" \
    || echo "TARGETS MISSED (time <= $max_ratio x parallel read and synced write, memory <= $max_memory x DATA1)"
exit "$status"
