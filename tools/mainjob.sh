#!/bin/sh
# The main job on the bundled sample cards: Telvix_ZIV tells what each card holds
# (-I) and reads every stored measurement from it (-R), as the office software
# would. The cards are copied first, so the repository stays untouched.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for card in devinfo-card database-card; do
    cp -R "samples/$card" "$work/$card"
    for command in I R; do
        result="$work/$card-$command.xml"
        if [ "$command" = I ]; then
            set -- -I "$result"
        else
            set -- -R samples/TransmissionInfo.xml "$result"
        fi
        echo "==== Telvix_ZIV $1 on samples/$card"
        status=0
        TELVIX_REMOVABLE_DRIVES="$work/$card" "$bin/Telvix_ZIV" "$@" >/dev/null || status=$?
        cat "$result"
        echo
        echo "==== exit code $status"
        [ "$status" -eq 0 ] || exit "$status"
    done
done
