#!/usr/bin/env bash
# The game as a user installs it. `prefix BUILD SOURCE`: installs BUILD to a temporary prefix, plays
# the installed binary headless from another folder, validates the desktop entry and the
# metainfo, and checks that the binary alone (no share/fuelrun) refuses to start.
# `deb BUILD`: builds the Debian package with cpack and checks its files and dependencies.
set -euo pipefail
mode=$1
build=$2
src=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
prefix)
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
  for f in bin/fuelrun share/fuelrun/settings.json share/applications/fuelrun.desktop \
           share/icons/hicolor/48x48/apps/fuelrun.png share/icons/hicolor/256x256/apps/fuelrun.png \
           share/metainfo/io.github.fuelrun.fuelrun.metainfo.xml; do
    [ -e "$prefix/$f" ] || fail "$f was not installed"
  done
  # Every file of the content folder comes along, in its sub-folders too.
  (cd "$src/content" && find . -type f | sort) >"$work/want.txt"
  (cd "$prefix/share/fuelrun" && find . -type f | sort) >"$work/got.txt"
  diff "$work/want.txt" "$work/got.txt" || fail "share/fuelrun differs from content/"

  desktop-file-validate "$prefix/share/applications/fuelrun.desktop" || fail "desktop entry"
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/io.github.fuelrun.fuelrun.metainfo.xml" >"$work/as.log" \
      || { cat "$work/as.log"; fail "metainfo"; }
  fi

  # From another folder, with nothing pointing at the source tree: the content is found
  # next to the binary, and a healthy run prints nothing on standard error.
  mkdir -p "$work/elsewhere"
  cd "$work/elsewhere"
  env -u FUELRUN_CONTENT_DIR "$prefix/bin/fuelrun" --headless --seconds 5 --data-dir "$work/data" \
    >"$work/out.txt" 2>"$work/err.txt" || { cat "$work/err.txt"; fail "the installed game did not play"; }
  [ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "the installed game wrote to standard error"; }
  grep -q "stopped (seconds limit) after 5.00 s" "$work/out.txt" || { cat "$work/out.txt"; fail "no closing line"; }
  [ -s "$work/data/prefs.sqlite3" ] || fail "the installed game stored no preferences"

  # Without its content the binary says where it looked and exits 2.
  mv "$prefix/share/fuelrun" "$prefix/share/fuelrun.away"
  set +e
  env -u FUELRUN_CONTENT_DIR "$prefix/bin/fuelrun" --headless --seconds 1 --data-dir "$work/data" 2>"$work/err.txt"
  code=$?
  set -e
  [ "$code" = 2 ] || fail "exit code $code without content"
  grep -q "$prefix/bin/../share/fuelrun (missing)\|$prefix/share/fuelrun (missing)" "$work/err.txt" \
    || { cat "$work/err.txt"; fail "the error does not name the place searched"; }
  ;;
deb)
  (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/deb/fuelrun_*.deb)
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files.txt"
  for f in ./usr/bin/fuelrun ./usr/share/fuelrun/settings.json ./usr/share/fuelrun/clips.json \
           ./usr/share/applications/fuelrun.desktop ./usr/share/icons/hicolor/128x128/apps/fuelrun.png \
           ./usr/share/metainfo/io.github.fuelrun.fuelrun.metainfo.xml; do
    grep -qx "$f" "$work/files.txt" || { cat "$work/files.txt"; fail "$f is not in the package"; }
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libbox2d libsqlite3-0 \
           libcurl4 fonts-dejavu-core; do
    [[ "$depends" == *"$p"* ]] || fail "the package does not depend on $p: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = fuelrun ] || fail "package name"
  ;;
*)
  fail "usage: install_test.sh prefix BUILD_DIR SOURCE_DIR | deb BUILD_DIR"
  ;;
esac
echo "ok: $mode"
