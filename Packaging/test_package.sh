#!/usr/bin/env bash
# The Debian package, end to end: builds it with cpack from the build folder, checks its
# declared dependencies, validates the desktop entry and the AppStream file, unpacks it into a
# scratch root (dpkg -x: nothing touches the machine's own package database) and runs
# `tavlo --version` and a short offscreen tour from there, with the resources the package
# brought (no TAVLO_RESOURCES, no --resources).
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

# Declared dependencies: what the binary links (shlibdeps) and the GL drivers.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libespeak-ng libfontconfig libegl1 libgles2 libgl1-mesa-dri libegl-mesa0 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
# Every dependency is there to be had on this Debian (a dry run, nothing is installed).
if command -v apt-get >/dev/null 2>&1; then
  apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "the dependencies cannot be met"; }
fi

root="$scratch/root"
dpkg -x "$deb" "$root"
app=org.kidgametavlo.Tavlo
for f in usr/bin/tavlo usr/share/tavlo/Resources/KidAssetLibrary.json \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
for n in 16 24 32 48 64 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${n}x${n}/apps/$app.png" ] || fail "missing the ${n}x${n} icon"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

run() {
  env -u TAVLO_RESOURCES -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" "$@"
}
version=$(run "$root/usr/bin/tavlo" --version)
[ "$version" = "tavlo $(dpkg-deb -f "$deb" Version)" ] || fail "--version said '$version'"
echo "$version"

run env TAVLO_TOUR_FILTER=menu_page1 "$root/usr/bin/tavlo" --tour "$scratch/tour" >"$scratch/tour.log" 2>&1 ||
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
