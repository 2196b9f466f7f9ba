#!/bin/sh
# Builds the Debian package from the build folder into a scratch folder and has
# lintian check it: no errors and no warnings; what does not apply is overridden,
# with its reason, in dist/debian/lintian-overrides. Skips (exit 77) where lintian
# is not installed.
# Usage: lintian_package.sh BUILD_DIR   (CPACK in the environment)
set -eu
build=$1
if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian is not installed: the package check is skipped (apt-get install lintian)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$CPACK" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack made no single .deb: $*"; exit 1; }
status=0
lintian --fail-on error,warning "$1" > "$work/lintian.log" 2>&1 || status=$?
# As root lintian only says that it would rather not be.
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings"; exit 1; }
echo "lintian: no errors, no warnings"
