#!/bin/sh
# Installs what a fresh Debian 12 machine needs, builds everything into ./build
# and then either runs the main job on the bundled sample data ("run") or every
# test ("test").
set -eu
mode=${1:-run}
cd "$(dirname "$0")/.."

packages="build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev qtconnectivity5-dev
  libqt5sql5-sqlite qttools5-dev qttools5-dev-tools qttranslations5-l10n
  libhidapi-dev libqt5charts5-dev libbenchmark-dev time libfuse3-dev fuse3
  help2man librsvg2-bin desktop-file-utils appstream dpkg-dev file
  e2fsprogs dosfstools lintian dbus-daemon poppler-utils fonts-dejavu-core
  libudev-dev udev"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root="sudo"
    $as_root apt-get update
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"

case "$mode" in
    test)
        ctest --test-dir build --output-on-failure --parallel "$(nproc)"
        ;;
    run)
        sh tools/mainjob.sh build/bin
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
