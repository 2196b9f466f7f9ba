#!/bin/sh
# Refreshes Telvix_ZIV's catalogues in translations/ from the sources of ziv/ and of
# the cores it links (core/device, core/datamodel); existing translations are kept.
# The names of the data items and of the measurement applications are translated at
# run time, so they belong to the catalogue too. Run it after changing a visible text,
# then translate what Qt Linguist shows as unfinished. The English catalogue carries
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

# lupdate cannot read the description table; give it the names as marked texts.
awk -F, '$3 != "" { printf "QT_TRANSLATE_NOOP(\"Telvix::DeviceDataType\", \"%s\")\n", $3 }' \
    core/datamodel/supporting/datadescription.csv > "$work/runtimenames.cpp"
# Nor can it follow a context held in a variable (const char *const context = "...";
# translate(context, "...")); mark those texts with the context named last.
awk 'FNR == 1 { context = "" }
     match($0, /context = "[^"]*"/) { context = substr($0, RSTART + 11, RLENGTH - 12) }
     { line = $0
       while (match(line, /translate\(context, "[^"]*"\)/)) {
           printf "QT_TRANSLATE_NOOP(\"%s\", %s)\n", context, substr(line, RSTART + 19, RLENGTH - 20)
           line = substr(line, RSTART + RLENGTH)
       } }' $(find ziv core/device core/datamodel -name '*.cpp') >> "$work/runtimenames.cpp"

sources="ziv core/device core/datamodel $work/runtimenames.cpp"
options="-silent -no-obsolete -locations none"
"$lupdate" $options $sources -target-language de_DE -ts "$catalogues/TelvixProject.de.ts"
"$lupdate" $options -pluralonly $sources -target-language en -ts "$catalogues/TelvixProject.en.ts"

if [ "${1:-}" = "--check" ]; then
    missing=$(grep -h -B1 'type="unfinished"' "$catalogues"/TelvixProject.*.ts | grep '<source>' || true)
    if [ -n "$missing" ]; then
        echo "Texts of Telvix_ZIV without translation:" >&2
        echo "$missing" >&2
        exit 1
    fi
fi
