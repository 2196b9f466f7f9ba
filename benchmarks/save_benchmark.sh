#!/bin/sh
# What PcToInstrument (Telvix_ZIV -S) costs, from the start of the program until it
# reports success with everything on the card: on the two sample cards with the
# sample input, and on full generated cards of both layouts with as many new
# fireplaces as the layout takes. Every run starts from the same card, written to
# its medium first.
# As root the card is an ext2 file system in an image of its own, as a card in a
# reader is, so that the final sync writes the card alone; otherwise a folder in /tmp.
# Usage: benchmarks/save_benchmark.sh [BINDIR [OTHER_BINDIR]]
#   BINDIR (default build/bin) holds Telvix_ZIV and cardgen; with OTHER_BINDIR its
#   Telvix_ZIV is timed in turns with the first one, for a before-and-after figure.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
other=""
[ $# -lt 2 ] || other=$(cd "$2" && pwd)
runs=5
work=$(mktemp -d /tmp/telvix-save-benchmark.XXXXXX)
card="$work/card"
mounted=""
cleanup() {
    [ -z "$mounted" ] || umount -l "$card"
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$card" "$work/cards" "$work/office"

where="a folder in /tmp"
if [ "$(id -u)" -eq 0 ] && truncate -s 2G "$work/card.img" \
    && mkfs.ext2 -q -F "$work/card.img" >/dev/null 2>&1 && mount -o loop "$work/card.img" "$card" 2>/dev/null; then
    mounted=yes
    rmdir "$card/lost+found"
    where="an ext2 image on a loop device"
fi
echo "card: $where; best of $runs runs"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A PcToInstrument file with the given number of customers of one fireplace each.
input_with() {
    awk -v n="$1" 'BEGIN {
        print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        print "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"BENCH\"><Version>1.00</Version>"
        print "<Control><DeleteCustomers>true</DeleteCustomers><DeleteMeasurements>true</DeleteMeasurements></Control>"
        for (i = 1; i <= n; i++)
            printf "<Customer CustomerId=\"%d\"><Address><Name>Kunde %d</Name><Street>Weg %d</Street>" \
                   "<Postcode>77933</Postcode><City>Lahr</City></Address><Fireplace FireplaceNumber=\"1\">" \
                   "<FireplaceId>F-%d</FireplaceId><Address/><InstallPlace>Keller</InstallPlace></Fireplace>" \
                   "</Customer>\n", i, i, i, i
        print "</PcToInstrument>"
    }'
}

# One -S run on a fresh copy of the card; prints its wall time in ms.
save_once() {
    program=$1 pristine=$2 input=$3
    find "$card" -mindepth 1 -delete
    cp -R "$pristine/." "$card"
    sync
    start=$(now_ms)
    (cd "$work/office" && env TELVIX_REMOVABLE_DRIVES="$card" "$program" -S "$input" result.xml >/dev/null 2>&1) || {
        echo "failed: $program -S $input" >&2
        exit 1
    }
    echo $(( $(now_ms) - start ))
}

bench() {
    name=$1 pristine=$2 input=$3
    best="" other_best="" i=0
    while [ "$i" -lt "$runs" ]; do
        ms=$(save_once "$bin/Telvix_ZIV" "$pristine" "$input")
        [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
        if [ -n "$other" ]; then
            ms=$(save_once "$other/Telvix_ZIV" "$pristine" "$input")
            [ -z "$other_best" ] || [ "$ms" -lt "$other_best" ] && other_best=$ms
        fi
        i=$((i + 1))
    done
    printf '%-36s %8s ms' "$name" "$best"
    [ -z "$other" ] || printf '   other: %8s ms' "$other_best"
    printf '\n'
}

bench "sample device-info card" "$PWD/samples/devinfo-card" "$PWD/samples/PcToInstrument.xml"
bench "sample database card" "$PWD/samples/database-card" "$PWD/samples/PcToInstrument.xml"

input_with 1200 > "$work/office/devinfo-input.xml"
input_with 990 > "$work/office/database-input.xml"
"$bin/cardgen" --layout devinfo --fireplaces 1200 --total-reports 72000 "$work/cards/devinfo" >/dev/null
"$bin/cardgen" --layout database --fireplaces 990 --total-reports 10000 "$work/cards/database" >/dev/null
bench "full device-info card, 1,200 new" "$work/cards/devinfo" "$work/office/devinfo-input.xml"
bench "full database card, 990 new" "$work/cards/database" "$work/office/database-input.xml"
