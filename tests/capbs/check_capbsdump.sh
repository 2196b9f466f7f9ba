#!/bin/sh
# Compares capbsdump's table with the expected one and spot-checks --status.
set -eu
capbsdump=$1
expected=$2
"$capbsdump" | diff -u "$expected" -
check_status() {
    got=$("$capbsdump" --status "$1" "$2")
    [ "$got" = "$3" ] || { echo "--status $1 $2: got '$got', expected '$3'" >&2; exit 1; }
}
check_status 310 130 "Zeroing"
check_status 110 130 "Sensor Error"
check_status 110 1 "Data OK"
check_status 999 99 "Error 99"
