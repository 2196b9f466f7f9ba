#!/bin/sh
# Speed of PcToInstrument (Telvix_ZIV -S) with a full customer set on memory cards of
# both layouts, against a baseline in the same run: cardsavebaseline removes what it
# wrote before and writes the same folders and files that -S leaves on the card, of
# the same sizes, without any conversion, and syncs the file system.
#   Target: wall time at most 1.5 times cardsavebaseline.
# -S also reads its input, reads the card back to check what it wrote and writes a
# synced result file; the baseline does none of that, so the ratio shows all of it.
# Usage: benchmarks/card_save_benchmark.sh [BINDIR]   (BINDIR defaults to build/bin and
# must hold Telvix_ZIV, cardgen and cardsavebaseline). Everything is made under /tmp
# and removed.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
runs=5
max_ratio=1.5
work=$(mktemp -d /tmp/telvix-card-save-benchmark.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs a command once; prints its wall time in ms.
run_once() {
    start=$(now_ms)
    "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    echo "$(( $(now_ms) - start ))"
}

# A PcToInstrument file with the given number of fireplaces: customers with an
# address, every fifth with a second fireplace, as an office would send them.
write_input() {
    awk -v fireplaces="$1" 'BEGIN {
        split("Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann", names, " ");
        split("Hauptstraße Schulstraße Gartenweg Bahnhofstraße Lindenallee", streets, " ");
        split("Freiburg Offenburg Lahr Emmendingen Kehl", towns, " ");
        print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        print "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"benchmark\">";
        print "    <Version>1.00</Version>";
        print "    <Control><DeleteCustomers>true</DeleteCustomers><DeleteMeasurements>true</DeleteMeasurements></Control>";
        print "    <Tester><Address><Name>Bezirksschornsteinfeger Beispiel</Name><Street>Kaminweg 3</Street>" \
              "<Postcode>77933</Postcode><City>Lahr</City></Address></Tester>";
        for (made = 0; made < fireplaces; ++c) {
            printf "    <Customer CustomerId=\"K%05d\">\n", c + 1;
            printf "        <Address><Name>%s %d</Name><Street>%s %d</Street><Postcode>%d</Postcode>" \
                   "<City>%s</City><Telephone>07821 %06d</Telephone></Address>\n",
                   names[c % 10 + 1], c + 1, streets[c % 5 + 1], c % 90 + 1, 77000 + c % 900, towns[int(c / 3) % 5 + 1], c;
            own = (c % 5 == 4 && made + 2 <= fireplaces) ? 2 : 1;
            for (f = 0; f < own; ++f) {
                ++made;
                printf "        <Fireplace FireplaceNumber=\"%d\"><FireplaceId>F%06d</FireplaceId>" \
                       "<RequiredMeasurements>BImSchV</RequiredMeasurements><Address/>" \
                       "<InstallPlace>%s</InstallPlace><Fuel FuelId=\"1\"/><Boiler>" \
                       "<BoilerManufacturer>Vitola</BoilerManufacturer><BoilerType>BK %d</BoilerType>" \
                       "<BoilerYear>%d</BoilerYear><BurnerType>Blue %d</BurnerType></Boiler></Fireplace>\n",
                       f + 1, made, f == 0 ? "Keller" : "Dachgeschoss", 20 + made % 30, 1990 + made % 30, made % 4;
            }
            print "    </Customer>";
        }
        print "</PcToInstrument>";
    }' > "$2"
}

# What -S left in a folder of the card, for the baseline to write again under the
# given prefix: folders first, parents before children, then files.
list_written() {
    ( cd "$1" && find . -mindepth 1 -type d -printf "d $2%P\n" | sort && find . -type f -printf "f %s $2%P\n" | sort )
}

status=0
printf '%-9s %10s %11s %8s %8s %7s\n' card fireplaces input_KiB base_ms ziv_ms ratio

bench() {
    layout=$1 fireplaces=$2 card="$work/$1" copy="$work/$1-copy"
    "$bin/cardgen" --layout "$layout" --fireplaces "$fireplaces" --total-reports "$3" "$card"
    write_input "$fireplaces" "$work/input.xml"
    sync
    # One run first: it clears the card's reports and tells what -S writes. A database
    # card keeps nine earlier customer sets as backups and removes the oldest only once
    # there are nine, so there it runs until then: from that on each run removes one
    # set, as the baseline removes the copy it wrote before.
    warmups=1
    [ "$layout" = database ] && warmups=10
    while [ "$warmups" -gt 0 ]; do
        env TELVIX_REMOVABLE_DRIVES="$card" "$bin/Telvix_ZIV" -S "$work/input.xml" "$work/result.xml" >/dev/null
        warmups=$((warmups - 1))
    done
    grep -q STATE_OK "$work/result.xml" || { echo "-S failed on the $layout card" >&2; exit 1; }
    # The database card keeps earlier customer data as backups; only the new is written again.
    if [ "$layout" = database ]; then
        { echo "d MEMORY"; list_written "$card/MEMORY" MEMORY/
          [ ! -f "$card/ADDRESS.TXT" ] || echo "f $(wc -c < "$card/ADDRESS.TXT") ADDRESS.TXT"; } > "$work/listing"
    else
        list_written "$card" "" | grep -v ' DEVINFO.XML$' > "$work/listing"
    fi
    "$bin/cardsavebaseline" "$work/listing" "$copy" >/dev/null
    # Taken in turns, so that both meet the machine in the same moods.
    base_best="" ziv_best="" i=0
    while [ "$i" -lt "$runs" ]; do
        base=$(run_once "$bin/cardsavebaseline" "$work/listing" "$copy")
        ziv=$(run_once env TELVIX_REMOVABLE_DRIVES="$card" "$bin/Telvix_ZIV" -S "$work/input.xml" "$work/result.xml")
        [ -z "$base_best" ] || [ "$base" -lt "$base_best" ] && base_best=$base
        [ -z "$ziv_best" ] || [ "$ziv" -lt "$ziv_best" ] && ziv_best=$ziv
        i=$((i + 1))
    done
    echo "$layout $fireplaces $(( $(wc -c < "$work/input.xml") / 1024 )) $base_best $ziv_best" | awk -v max_ratio="$max_ratio" '{
        ratio = $5 / ($4 > 0 ? $4 : 1);
        printf "%-9s %10d %11d %8d %8d %7.2f\n", $1, $2, $3, $4, $5, ratio;
        exit ratio <= max_ratio ? 0 : 1 }' || status=1
    rm -rf "$card" "$copy"
}

bench devinfo 1200 72000
bench database 990 10000
[ "$status" -eq 0 ] && echo "target met (time <= $max_ratio x writing the same files and syncing)" \
    || echo "TARGET MISSED (time <= $max_ratio x writing the same files and syncing)"
exit "$status"
