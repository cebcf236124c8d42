#!/usr/bin/env bash
# The Debian package, end to end: builds it with cpack from the build folder, checks it with
# lintian (pedantic: any error or warning fails), checks its declared dependencies and files,
# validates the desktop entry and the AppStream file, unpacks it into a scratch root (dpkg -x:
# nothing touches the machine's own package database), checks that cmake --install strips the
# binary, and runs `tavlo --version`, compares the manual page with `--help` and runs a short
# offscreen tour from there, with the resources the package brought (no TAVLO_RESOURCES, no
# --resources) and the system's fonts.
#
#   bash Packaging/test_package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/tavlo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no tavlo_*.deb in $scratch/out"
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

# lintian, every check including the pedantic ones: errors and warnings fail the test, the
# informational and pedantic notes are shown.
command -v lintian >/dev/null 2>&1 || fail "lintian is missing (bash Tools/setup.sh installs it)"
lintian_rc=0
lintian --pedantic --display-info --no-cfg --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  lintian_rc=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
if [ "$lintian_rc" != 0 ] || grep -qE '^(E|W): ' "$scratch/lintian.log"; then
  fail "lintian reports errors or warnings (exit status $lintian_rc)"
fi

# Declared dependencies: what the binary links (shlibdeps) and the system fonts; the GL
# drivers are recommended, as another vendor's will do.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for lib in libsdl2 libespeak-ng libfontconfig libegl1 libgles2 libc6 fonts-noto-core fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
for lib in libgl1-mesa-dri libegl-mesa0; do
  grep -q "$lib" <<<"$depends" && fail "Depends names the GL vendor $lib"
  grep -q "$lib" <<<"$recommends" || fail "Recommends lacks $lib"
done
# Every dependency is there to be had on this Debian (a dry run, nothing is installed).
if command -v apt-get >/dev/null 2>&1; then
  apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "the dependencies cannot be met"; }
fi

root="$scratch/root"
dpkg -x "$deb" "$root"
app=org.kidgametavlo.Tavlo
for f in usr/games/tavlo usr/share/tavlo/Resources/KidAssetLibrary.json \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/man/man6/tavlo.6.gz usr/share/doc/tavlo/copyright usr/share/doc/tavlo/changelog.gz; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
# The notices name what the package ships: the picture packages and the soundfont, but no
# font (the desktop program draws with the system's, which the package ships no copy of).
copyright="$root/usr/share/doc/tavlo/copyright"
for name in "License: Expat" "@lobehub/fluent-emoji-3d" "Files: Resources/TavloSounds/*" "TimGM6mb.sf2"; do
  grep -qF "$name" "$copyright" || fail "the copyright file lacks $name"
done
grep -q "^Files: Resources/Fonts" "$copyright" && fail "the copyright file names fonts the package does not ship"
fonts=$(dpkg-deb -c "$deb" | grep -E '\.(ttf|otf)$' || true)
[ -z "$fonts" ] || fail "the package ships font files: $fonts"
for n in 16 24 32 48 64 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${n}x${n}/apps/$app.png" ] || fail "missing the ${n}x${n} icon"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

# cmake --install strips the binary by default; the build tree keeps the debug symbols.
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
installed="$scratch/prefix/bin/tavlo"
[ -x "$installed" ] || fail "cmake --install put no bin/tavlo"
readelf -S "$installed" | grep -q '\.debug_\|\.symtab' && fail "cmake --install left the binary unstripped"
readelf -S "$build/bin/tavlo" | grep -q '\.debug_info' || fail "the build tree's binary lost its debug symbols"
echo "cmake --install: bin/tavlo $(du -h "$installed" | cut -f1) (build tree: $(du -h "$build/bin/tavlo" | cut -f1))"

run() {
  env -u TAVLO_RESOURCES -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" "$@"
}
version=$(run "$root/usr/games/tavlo" --version)
[ "$version" = "tavlo $(dpkg-deb -f "$deb" Version)" ] || fail "--version said '$version'"
echo "$version"
# The manual page lists every flag that --help lists.
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man6/tavlo.6.gz" 2>&1) || fail "man cannot show tavlo.6"
for flag in $(run "$root/usr/games/tavlo" --help | grep -oE '^  --[a-z-]+'); do
  grep -qE -- "^ +$flag( |$)" <<<"$manual" || fail "the manual page lacks $flag"
done

run env TAVLO_TOUR_FILTER=menu_page1 "$root/usr/games/tavlo" --tour "$scratch/tour" >"$scratch/tour.log" 2>&1 ||
  { cat "$scratch/tour.log" >&2; fail "the tour failed"; }
grep -q "2 screenshot(s) written" "$scratch/tour.log" || { cat "$scratch/tour.log" >&2; fail "no tour shots"; }
if grep -q "missing" "$scratch/tour.log"; then
  cat "$scratch/tour.log" >&2
  fail "the installed game misses resources"
fi
for f in menu_page1_vi menu_page1_en; do
  [ -s "$scratch/tour/$f.png" ] || fail "no $f.png"
done
echo "package test: installed, validated, started, toured"
