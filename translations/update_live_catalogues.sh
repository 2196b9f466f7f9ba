#!/bin/sh
# Refreshes the catalogues of Telvix live from the sources; existing translations are
# kept. Run it after changing a visible text, then translate what Qt Linguist shows as
# unfinished.
#   OrvandCore  - the connections, the names of the data items and of the measurement
#                 applications (translated at run time by the data view)
#   OrvandUi    - the views, controls, output chain and converters
#   Telvix_live - the application object and the main window
# The English catalogues carry only the plural forms.
#
# With --check nothing is changed: the catalogues are updated in a scratch folder and
# the run fails when a visible text has no translation there.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogues=translations
if [ "${1:-}" = "--check" ]; then
    catalogues="$work/catalogues"
    mkdir "$catalogues"
    cp translations/OrvandCore.*.ts translations/OrvandUi.*.ts translations/Telvix_live.de.ts "$catalogues"
fi

# lupdate cannot read the description table; give it the names as marked texts.
awk -F, '$3 != "" { printf "QT_TRANSLATE_NOOP(\"data1Description\", \"%s\")\n", $3 }' \
    core/datamodel/supporting/datadescription.csv > "$work/runtimenames.cpp"
grep -o 'QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "[^"]*")' core/datamodel/vocabulary.cpp \
    | sed 's/Telvix::R8800MeasurementApplication/capbDescription/' >> "$work/runtimenames.cpp"

core="core/connection $work/runtimenames.cpp"
ui=$(ls ui/*.cpp live/*.cpp | grep -v -e telvixlive -e main.cpp)
program="ui/telvixlive.cpp live/telvixlivewidget.cpp live/main.cpp"

options="-locations none -no-obsolete -silent"
lupdate=${LUPDATE:-lupdate}
"$lupdate" $options $core -ts "$catalogues/OrvandCore.de.ts"
"$lupdate" $options -pluralonly $core -ts "$catalogues/OrvandCore.en.ts"
"$lupdate" $options $ui -ts "$catalogues/OrvandUi.de.ts"
"$lupdate" $options -pluralonly $ui -ts "$catalogues/OrvandUi.en.ts"
"$lupdate" $options $program -ts "$catalogues/Telvix_live.de.ts"

if [ "$catalogues" != translations ]; then
    untranslated=$(grep -l 'type="unfinished"' "$catalogues"/*.ts || true)
    if [ -n "$untranslated" ]; then
        echo "Texts without translation in:" $(basename -a $untranslated) >&2
        for file in $untranslated; do
            grep -B3 'type="unfinished"' "$file" | grep '<source>' >&2
        done
        exit 1
    fi
    echo "Every visible text of Telvix live is translated."
fi
