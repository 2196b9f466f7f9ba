#!/bin/sh
# Refreshes Telvix_ZIV's catalogues in translations/ from the sources of ziv/;
# existing translations are kept. Run it after changing a visible text, then
# translate what Qt Linguist shows as unfinished. The English catalogue carries
# only plural forms.
#
# With --check nothing is changed: the catalogues are updated in a scratch folder
# and the run fails when a visible text has no translation there.
set -eu
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-lupdate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogues=translations
if [ "${1:-}" = "--check" ]; then
    catalogues="$work"
    cp translations/TelvixProject.de.ts translations/TelvixProject.en.ts "$catalogues"
fi

"$lupdate" -silent -no-obsolete -locations none ziv -target-language de_DE -ts "$catalogues/TelvixProject.de.ts"
"$lupdate" -silent -pluralonly -no-obsolete -locations none ziv -target-language en \
    -ts "$catalogues/TelvixProject.en.ts"

if [ "${1:-}" = "--check" ]; then
    missing=$(grep -h -B1 'type="unfinished"' "$catalogues"/TelvixProject.*.ts | grep '<source>' || true)
    if [ -n "$missing" ]; then
        echo "Texts of Telvix_ZIV without translation:" >&2
        echo "$missing" >&2
        exit 1
    fi
fi
