#!/bin/sh
# Refreshes the catalogues of Telvix live from the sources; existing translations are
# kept. Run it after changing a visible text, then translate what Qt Linguist shows as
# unfinished.
#   OrvandCore  - the connections, the names of the data items and of the measurement
#                 applications (translated at run time by the data view)
#   OrvandUi    - the views, controls, output chain and converters
#   Telvix_live - the application object and the main window
# The English catalogues carry only the plural forms.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# lupdate cannot read the description table; give it the names as marked texts.
awk -F, '$3 != "" { printf "QT_TRANSLATE_NOOP(\"data1Description\", \"%s\")\n", $3 }' \
    core/datamodel/supporting/datadescription.csv > "$work/runtimenames.cpp"
grep -o 'QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "[^"]*")' core/datamodel/vocabulary.cpp \
    | sed 's/Telvix::R8800MeasurementApplication/capbDescription/' >> "$work/runtimenames.cpp"

core="core/connection $work/runtimenames.cpp"
ui=$(ls ui/*.cpp live/*.cpp | grep -v -e telvixlive -e main.cpp)
program="ui/telvixlive.cpp live/telvixlivewidget.cpp live/main.cpp"

options="-locations none -no-obsolete -silent"
lupdate $options $core -ts translations/OrvandCore.de.ts
lupdate $options -pluralonly $core -ts translations/OrvandCore.en.ts
lupdate $options $ui -ts translations/OrvandUi.de.ts
lupdate $options -pluralonly $ui -ts translations/OrvandUi.en.ts
lupdate $options $program -ts translations/Telvix_live.de.ts
