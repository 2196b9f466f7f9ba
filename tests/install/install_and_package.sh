#!/bin/sh
# Installs the built tree into a scratch prefix and checks it as a user would meet it,
# then builds the Debian package, looks into it and runs a program from the unpacked
# package. Nothing is installed into the machine itself.
#   install_and_package.sh BUILD_DIR MANIFEST
# Environment: CMAKE, CPACK, SAMPLES (the sample folder), BINDIR (relative bin folder).
set -eu
build=$1
manifest=$2
work=$(mktemp -d)
background=""
cleanup() {
    for pid in $background; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs a program as on a machine without any display.
without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" "$@"
}

# The files under a folder, relative to it, one a line.
files_below() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
}

# Every file of the tree is one the manifest names, and every manifest line has its file.
check_tree_against_manifest() {
    tree=$1
    files_below "$tree" > "$work/files.txt"
    while IFS= read -r file; do
        known=no
        while IFS= read -r pattern; do
            [ -n "$pattern" ] || continue
            # shellcheck disable=SC2254
            case "$file" in $pattern) known=yes; break ;; esac
        done < "$manifest"
        [ "$known" = yes ] || fail "$tree/$file is installed but not meant to be"
    done < "$work/files.txt"
    while IFS= read -r pattern; do
        [ -n "$pattern" ] || continue
        found=no
        while IFS= read -r file; do
            # shellcheck disable=SC2254
            case "$file" in $pattern) found=yes; break ;; esac
        done < "$work/files.txt"
        [ "$found" = yes ] || fail "nothing installed as $tree/$pattern"
    done < "$manifest"
}

# The direct children of a process, from /proc (the command name in stat may hold blanks).
children_of() {
    for stat in /proc/[0-9]*/stat; do
        { read -r line < "$stat"; } 2>/dev/null || continue
        # shellcheck disable=SC2086
        set -- ${line##*) }
        if [ "${2:-}" = "$parent" ]; then
            pid=${stat#/proc/}
            echo "${pid%/stat}"
        fi
    done
}

# Polls a condition, up to 60 seconds.
wait_for() {
    tries=300
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

# --- cmake --install into a scratch prefix -------------------------------------------
prefix="$work/prefix"
"$CMAKE" --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
check_tree_against_manifest "$prefix"
bin="$prefix/$BINDIR"

desktop=$(grep '\.desktop$' "$manifest")
metainfo=$(grep '\.metainfo\.xml$' "$manifest")
desktop-file-validate "$prefix/$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$prefix/$metainfo" || fail "appstreamcli validate $metainfo"

# Neither the built nor the installed programs look for libraries in the current
# folder, which an empty or relative search path entry would make them do.
check_library_paths() {
    find "$1" -type f -perm -u+x > "$work/programs.txt"
    while IFS= read -r program; do
        readelf -d "$program" 2>/dev/null | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p' \
            | awk -F: '{ for (i = 1; i <= NF; ++i) print "[" $i "]" }' > "$work/paths.txt"
        while IFS= read -r entry; do
            case "$entry" in
                \[/*|\[\$ORIGIN*) ;;
                *) fail "$program looks for libraries in the current folder: search path entry $entry" ;;
            esac
        done < "$work/paths.txt"
    done < "$work/programs.txt"
}
check_library_paths "$build/bin"
check_library_paths "$prefix"

# The installed programs load nothing from the build tree.
for program in "$bin/Telvix_live" "$bin/Telvix_ZIV"; do
    ldd "$program" > "$work/ldd.txt"
    ! grep -q 'not found' "$work/ldd.txt" || fail "$program misses a library: $(grep 'not found' "$work/ldd.txt")"
    ! grep -qF "$build" "$work/ldd.txt" || fail "$program loads from the build tree"
done

# Help on standard output without a display, in English and in German.
without_display "$bin/Telvix_live" --help > "$work/help.txt" || fail "installed Telvix_live --help"
grep -q -- '--outputformat <format>' "$work/help.txt" || fail "Telvix_live --help lacks --outputformat"
LC_ALL=de_DE.UTF-8 without_display "$bin/Telvix_live" --help > "$work/hilfe.txt" \
    || fail "installed Telvix_live --help in German"
grep -q 'Legt das Ausgabeformat fest' "$work/hilfe.txt" || fail "Telvix_live --help is not German under de_DE"

# -I on a copy of the sample card.
cp -R "$SAMPLES/devinfo-card" "$work/card"
TELVIX_REMOVABLE_DRIVES="$work/card" "$bin/Telvix_ZIV" -I "$work/info.xml" > "$work/ziv.log" 2>&1 \
    || { cat "$work/ziv.log"; fail "installed Telvix_ZIV -I"; }
grep -q '<TransmissionState>STATE_OK</TransmissionState>' "$work/info.xml" || fail "-I did not report STATE_OK"

# -O starts the installed Telvix_live beside it; the user closes the window unsaved.
printf '<SingleStart TransmissionId="T-15"/>\n' > "$work/start.xml"
result="$work/office folder/single result.xml"
mkdir -p "$work/office folder"
# A runtime folder of its own: no window of another run takes the job.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    "$bin/Telvix_ZIV" -O "$work/start.xml" "$result" \
    > "$work/single.log" 2>&1 &
ziv=$!
background="$ziv"
parent=$ziv
live_started() {
    live=$(children_of | head -n 1)
    [ -n "$live" ] && grep -q libQt5Widgets "/proc/$live/maps" 2>/dev/null
}
wait_for live_started || { cat "$work/single.log"; fail "Telvix_ZIV -O started no Telvix_live"; }
[ "$(readlink "/proc/$live/exe")" = "$(readlink -f "$bin/Telvix_live")" ] || fail "-O started $(readlink "/proc/$live/exe")"
tr '\0' '\n' < "/proc/$live/cmdline" | tail -n 4 > "$work/arguments.txt"
printf '%s\n' --outputformat ZIV --outputfile "$result" | cmp -s - "$work/arguments.txt" \
    || fail "Telvix_live got the arguments $(cat "$work/arguments.txt")"
kill -TERM "$live"
status=0
wait "$ziv" || status=$?
background=""
[ "$status" -eq 0 ] || { cat "$work/single.log"; fail "Telvix_ZIV -O ended with $status"; }
grep -q 'TransmissionId="T-15"' "$result" || fail "-O result without the TransmissionId"
grep -q 'No data saved by external application.' "$result" || fail "-O result without the failure text"

# --- the Debian package ---------------------------------------------------------------
"$CPACK" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1

dpkg-deb -I "$deb" > "$work/control.txt"
grep -q '^ Package: telvix$' "$work/control.txt" || fail "package name: $(cat "$work/control.txt")"
depends=$(grep '^ Depends:' "$work/control.txt") || fail "no Depends line"
for library in libc6 libqt5core5a libqt5gui5 libqt5widgets5 libudev1; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
dpkg-deb -e "$deb" "$work/control"
grep -q 'udevadm control --reload-rules' "$work/control/postinst" || fail "postinst does not reload the udev rules"

dpkg-deb -x "$deb" "$work/root"
check_tree_against_manifest "$work/root/usr"
dpkg-deb -c "$deb" | grep -q ' ./usr/lib/udev/rules.d/70-telvix-radio-adapter.rules$' \
    || fail "the udev rule is not in /usr/lib/udev/rules.d"

without_display "$work/root/usr/$BINDIR/Telvix_ZIV" --help > "$work/ziv-help.txt" || fail "unpacked Telvix_ZIV --help"
grep -q -- '-I' "$work/ziv-help.txt" || fail "unpacked Telvix_ZIV --help lacks -I"
without_display "$work/root/usr/$BINDIR/Telvix_live" --about > "$work/about.txt" || fail "unpacked Telvix_live --about"
grep -q '^Telvix live$' "$work/about.txt" || fail "unpacked Telvix_live --about: $(cat "$work/about.txt")"

# The manual pages carry what --help does not.
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    gzip -t "$page" || fail "$page is no gzip file"
done
gzip -dc "$work/root/usr/share/man/man1/Telvix_ZIV.1.gz" > "$work/ziv.1"
for text in 'SH COMMANDS' 'SH "EXIT STATUS"' 'STATE_ERROR' 'TELVIX_REMOVABLE_DRIVES' 'DEVINFO.XML'; do
    grep -qF "$text" "$work/ziv.1" || fail "Telvix_ZIV(1) lacks $text"
done
gzip -dc "$work/root/usr/share/man/man1/Telvix_live.1.gz" | grep -q 'outputformat\\-usereditable' \
    || fail "Telvix_live(1) lacks the options"
echo "Installed tree, validators, -I, -O and the package are fine."
