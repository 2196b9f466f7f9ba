#!/bin/sh
# Figures of a device that is lost and comes back, measured with livedriver --follow on a
# simulated serial instrument (instrumentsim --link) or radio adapter (adaptersim --socket):
#   - time to come back: from the restarted simulator's first line to livedriver's
#     "found:" line (the first answer of the reopened device);
#   - CPU while waiting: livedriver's CPU time over a wait of WAIT seconds for the lost
#     device, as a share of one core;
#   - lines on standard error while lost (each would be a status log line in the window),
#     scaled to an hour;
#   - time to end: from the end of the run (--seconds), reached while waiting for the
#     device, to the exit (closing and shutting the connection's thread down).
# Usage: sh benchmarks/comeback_benchmark.sh [serial|adapter] [build/bin] [WAIT seconds]
set -eu
kind=${1:-serial}
bin=${2:-build/bin}
wait_seconds=${3:-30}
work=$(mktemp -d)
trap 'kill $simulator 2>/dev/null || true; rm -rf "$work"' EXIT

now() { date +%s.%N; }

start_simulator() {
    if [ "$kind" = serial ]; then
        "$bin/instrumentsim" --link "$work/instrument" --quiet > "$work/sim.out" 2> /dev/null &
    else
        "$bin/adaptersim" --socket "$work/adapter.socket" --instrument Meter_12345,current --quiet \
            > "$work/sim.out" 2> /dev/null &
    fi
    simulator=$!
    while [ ! -s "$work/sim.out" ]; do sleep 0.01; done
}

if [ "$kind" = serial ]; then
    set -- --connection "Serial Port" --address "$work/instrument"
else
    export TELVIX_HID_ADAPTER="$work/adapter.socket"
    set -- --connection "Bluetooth Smart (Orvand USB-HID-Dongle)" --address 008025301000
fi

start_simulator
run_seconds=$((wait_seconds + 30))
driver_started=$(now)
"$bin/livedriver" "$@" --follow --seconds "$run_seconds" --quiet > /dev/null 2> "$work/driver.err" &
driver=$!
until grep -q '^found:' "$work/driver.err"; do sleep 0.05; done
sleep 3
kill -9 "$simulator"
# A pulled cable's device node goes with it; a link left behind could lead to another
# program's pseudo-terminal of the same number.
rm -f "$work/instrument"
until grep -q '^lost:' "$work/driver.err"; do sleep 0.05; done
lines_at_loss=$(wc -l < "$work/driver.err")
cpu_before=$(awk '{ print $14 + $15 }' "/proc/$driver/stat")
sleep "$wait_seconds"
cpu_after=$(awk '{ print $14 + $15 }' "/proc/$driver/stat")
lines_while_lost=$(($(wc -l < "$work/driver.err") - lines_at_loss))
ticks=$(getconf CLK_TCK)

started=$(now)
start_simulator
until [ "$(grep -c '^found:' "$work/driver.err")" -ge 2 ]; do sleep 0.01; done
back=$(now)

# Lost again: the run ends while the driver waits for the device.
kill -9 "$simulator"
rm -f "$work/instrument"
wait "$driver" || true
ended=$(now)

awk -v b="$back" -v s="$started" -v c0="$cpu_before" -v c1="$cpu_after" -v t="$ticks" \
    -v w="$wait_seconds" -v l="$lines_while_lost" -v kind="$kind" 'BEGIN {
    printf "%s: back after %.2f s; CPU while lost %.3f %% of a core; %d lines while lost (%.0f per hour)\n",
           kind, b - s, 100 * (c1 - c0) / t / w, l, l * 3600 / w
}'
awk -v a="$driver_started" -v r="$run_seconds" -v e="$ended" 'BEGIN {
    printf "the run of %d s, ended while waiting, was over %.2f s after its time\n", r, e - a - r
}'
