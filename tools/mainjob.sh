#!/bin/sh
# The main job on the bundled sample data: the two recorded instrument answers
# become data sets and ZIV single-result documents.
set -eu
bin=${1:-build/bin}
cd "$(dirname "$0")/.."
"$bin/data1dump" core/connection/implementations/demodata/measurement_KorontaSTX.txt \
                 core/connection/implementations/demodata/measurement_Dust.txt
