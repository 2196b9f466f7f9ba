#!/bin/sh
# CPU that Telvix_live spends polling a simulated serial instrument every 500 ms, with
# the data page and with the trend page shown (offscreen, or under X when DISPLAY is
# set and QT_QPA_PLATFORM=xcb). Two instruments are polled in turn:
#   steady:    the recorded KORONTA answer with both measurement programs, six of its
#              values changing from one answer to the next, as while measuring;
#   switching: instrumentsim's default, whose answers change the measurement program
#              every time (a new set of value cells on every answer).
#   Targets: under 1 % of one core with the data page, under 1.5 % with the trend page.
# Usage: benchmarks/poll_benchmark.sh [BINDIR] [SECONDS]   (BINDIR defaults to build/bin
# and must hold instrumentsim and trendload; SECONDS per run, default 30)
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
seconds=${2:-30}
recorded=core/connection/implementations/demodata/measurement_KorontaSTX.txt
work=$(mktemp -d /tmp/telvix-poll-benchmark.XXXXXX)
pids=""
cleanup() {
    [ -z "$pids" ] || kill $pids 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A second answer of the same instrument, a second later, with other values.
sed -e 's/^2;17:05:42/2;17:05:43/' -e 's/^26;   4.6/26;   4.7/' -e 's/^27;   998/27;  1003/' \
    -e 's/^7;  27.3/7;  27.5/' -e 's/^146;   7.9/146;   8.0/' -e 's/^12; -2.54/12; -2.61/' \
    "$recorded" >"$work/changed.txt"
if cmp -s "$recorded" "$work/changed.txt"; then
    echo "poll_benchmark.sh: the recorded answer no longer has the values it changes" >&2
    exit 1
fi

"$bin/instrumentsim" --quiet --link "$work/steady" --file "$recorded" --file "$work/changed.txt" \
    >/dev/null 2>&1 &
pids="$pids $!"
"$bin/instrumentsim" --quiet --link "$work/switching" >/dev/null 2>&1 &
pids="$pids $!"

# Each run gets settings and a runtime folder of its own, so that an open window of the
# user's neither takes the run over nor has its settings changed.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export TELVIX_SERIAL_PORTS="$work/steady:$work/switching"

for i in 1 2 3 4 5 6 7 8 9 10; do
    [ -e "$work/steady" ] && [ -e "$work/switching" ] && break
    sleep 0.2
done

for page in data trend; do
    for instrument in steady switching; do
        printf '%-6s %-10s ' "$page" "$instrument"
        "$bin/trendload" --port "$work/$instrument" --page "$page" --seconds "$seconds" 2>&1 |
            sed -n 's/^measured .*CPU [0-9.]* s = \([0-9.]*\) % of one core, \([0-9.]*\) ms per answer.*/\1 % of one core, \2 ms per answer/p'
    done
done
