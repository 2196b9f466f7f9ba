#!/bin/sh
# Stands in for the program of the same name in $TELVIX_PROGRAM_DIR while help2man reads
# its help: passes the output on from the usage line, since help2man would take the lines
# before it (the start banner of Telvix_ZIV) for the description, and names the program
# in the usage line as a user types it.
set -e
output=$("$TELVIX_PROGRAM_DIR/${0##*/}" "$@")
printf '%s\n' "$output" | sed -e '/^Usage:/,$!d' -e 's|^Usage: [^ ]*/|Usage: |'
