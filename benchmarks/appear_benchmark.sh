#!/bin/sh
# Figures of devices found without a search, measured on the window program run offscreen
# with a simulated serial instrument whose link appears in a watched folder
# (TELVIX_SERIAL_PORTS) and a simulated radio adapter whose socket appears
# (TELVIX_HID_ADAPTER; it is then brought to command mode and searched with):
#   - time to appear: from instrumentsim's first line (its link exists) to the device
#     being in the device list; the list is written to the search-result cache in the same
#     step that lays out the buttons, so the cache file tells;
#   - time to vanish: from the stopped simulator to the device leaving the list;
#   - idle CPU: the program's CPU time over IDLE seconds with nothing open, as a share of
#     one core, once with "Find devices automatically" on and once off; the difference is
#     what the watching costs.
# Usage: sh benchmarks/appear_benchmark.sh [build/bin] [IDLE seconds]
set -eu
bin=${1:-build/bin}
idle_seconds=${2:-60}
work=$(mktemp -d)
program=""
simulator=""
trap 'kill $program $simulator 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
export TELVIX_SERIAL_PORTS="$work/instrument" TELVIX_HID_ADAPTER="$work/adapter.socket"
# The first instrument adaptersim offers.
adapter_instrument=008025301000
cache="$XDG_CONFIG_HOME/Orvand GmbH.conf"
settings="$XDG_CONFIG_HOME/Orvand GmbH/Telvix_live.conf"
ticks=$(getconf CLK_TCK)

now() { date +%s.%N; }
listed() { [ -f "$cache" ] && grep -q "$1" "$cache"; }

start_program() {
    mkdir -p "$(dirname "$settings")"
    printf '[ConnectionControl]\nFindDevicesAutomatically=%s\n' "$1" > "$settings"
    "$bin/Telvix_live" > /dev/null 2>&1 &
    program=$!
    # The start's own work (the resets of every connection kind) is over by then.
    sleep 5
}

idle_cpu() {
    cpu_before=$(awk '{ print $14 + $15 }' "/proc/$program/stat")
    sleep "$idle_seconds"
    cpu_after=$(awk '{ print $14 + $15 }' "/proc/$program/stat")
    awk -v c0="$cpu_before" -v c1="$cpu_after" -v t="$ticks" -v w="$idle_seconds" \
        'BEGIN { printf "%.3f", 100 * (c1 - c0) / t / w }'
}

start_program false
cpu_off=$(idle_cpu)
kill "$program"; wait "$program" 2> /dev/null || true

start_program true
cpu_on=$(idle_cpu)

"$bin/instrumentsim" --link "$work/instrument" --quiet > "$work/sim.out" 2> /dev/null &
simulator=$!
while [ ! -s "$work/sim.out" ]; do sleep 0.005; done
appeared_from=$(now)
until listed "$work/instrument"; do sleep 0.005; done
appeared=$(now)

kill "$simulator"; wait "$simulator" 2> /dev/null || true
vanished_from=$(now)
while listed "$work/instrument"; do sleep 0.005; done
vanished=$(now)

"$bin/adaptersim" --socket "$work/adapter.socket" --quiet > "$work/adapter.out" 2> /dev/null &
simulator=$!
while [ ! -s "$work/adapter.out" ]; do sleep 0.005; done
adapter_from=$(now)
until listed "$adapter_instrument"; do sleep 0.005; done
adapter_listed=$(now)
kill "$simulator"; wait "$simulator" 2> /dev/null || true
adapter_gone=$(now)
while listed "$adapter_instrument"; do sleep 0.005; done
adapter_dropped=$(now)

awk -v a0="$appeared_from" -v a1="$appeared" -v v0="$vanished_from" -v v1="$vanished" \
    -v d0="$adapter_from" -v d1="$adapter_listed" -v g0="$adapter_gone" -v g1="$adapter_dropped" \
    -v on="$cpu_on" -v off="$cpu_off" -v w="$idle_seconds" 'BEGIN {
    printf "serial link: listed %.3f s after it appeared, dropped %.3f s after it went\n", a1 - a0, v1 - v0
    printf "radio adapter: its first instrument listed %.3f s after the socket appeared, dropped %.3f s after it went\n",
           d1 - d0, g1 - g0
    printf "idle over %d s: %s %% of a core watching, %s %% not watching (difference %.3f %%)\n",
           w, on, off, on - off
}'
