#!/usr/bin/env bash
# Installs the game the way a player or a distribution would and plays the installed copy.
#   install_test.sh destdir BUILD_DIR SOURCE_DIR CMAKE   cmake --install into a temporary
#       DESTDIR: the file list, the desktop entry and metainfo validated, the man page, and
#       the installed binary played from another folder with its own data
#   install_test.sh deb BUILD_DIR SOURCE_DIR CPACK       cpack's .deb: its control fields and
#       file list, then unpacked into a temporary root and played from there
# The validators (desktop-file-validate, appstreamcli) are skipped with a message where they
# are missing, except under CI=true, where a missing one fails.
set -uo pipefail
mode="$1"; build="$2"; source="$3"; tool="$4"
id=org.farmhurdles.FarmHurdles
tmp="$(mktemp -d "${TMPDIR:-/tmp}/fh_install.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { [ -e "$1" ] || fail "not installed: ${1#"$tmp"/}"; }

validator() {  # validator COMMAND: true when it may run
  command -v "$1" >/dev/null && return 0
  if [ "${CI:-}" = "true" ]; then
    fail "$1 is missing (tools/setup.sh tests installs it)"
  else
    echo "skipping the $1 check: not installed (tools/setup.sh tests installs it)"
  fi
  return 1
}

version="$("$build/farmhurdles" --version | awk '{print $2}')"
[ -n "$version" ] || { echo "FAIL: no version from $build/farmhurdles --version" >&2; exit 1; }

# One short session through the real menus, from a folder that has nothing of the game in
# it: the data must come from the install, the saves from --data-dir.
play() {  # play ROOT-OF-BINARY
  local bin="$1/bin/farmhurdles" away="$tmp/away"
  mkdir -p "$away"
  printf '%s\n' 'wait-for scene name=MainMenu' 'tap PlayButton' 'wait-for scene name=LevelScene' 'quit' \
    > "$away/menus.txt"
  (cd "$away" && "$bin" --headless --input menus.txt --data-dir "$tmp/saves" --trace trace.jsonl) ||
    fail "the installed game did not play the menus (status $?)"
  grep -q '"name":"LevelScene"' "$away/trace.jsonl" 2>/dev/null || fail "the installed game never reached the level select"
  (cd "$away" && "$bin" --headless --seconds 2 --data-dir "$tmp/saves") || fail "the installed game did not run 2 s headless"
}

case "$mode" in
destdir)
  root="$tmp/root"; prefix=/opt/farmhurdles
  DESTDIR="$root" "$tool" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
  p="$root$prefix"
  need "$p/bin/farmhurdles"
  [ -x "$p/bin/farmhurdles" ] || fail "bin/farmhurdles is not executable"
  # The assets folder goes in whole, whatever is inside it.
  diff <(cd "$source/assets" && find . -type f | sort) <(cd "$p/share/farmhurdles/assets" 2>/dev/null && find . -type f | sort) \
    > "$tmp/assets.diff" || { fail "share/farmhurdles/assets differs from assets/:"; cat "$tmp/assets.diff" >&2; }
  desktop="$p/share/applications/$id.desktop"
  metainfo="$p/share/metainfo/$id.metainfo.xml"
  man="$p/share/man/man6/farmhurdles.6"
  need "$desktop"; need "$metainfo"; need "$man"
  for size in 48 64 128 256 512; do
    icon="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    need "$icon"
    # A PNG's IHDR holds its width and height at bytes 16..23.
    [ -f "$icon" ] && [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] ||
      fail "$id.png in ${size}x${size} is not ${size} pixels square"
  done

  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
  grep -qx "Exec=farmhurdles" "$desktop" || fail "the desktop entry does not start farmhurdles"
  grep -qx "Categories=Game;LogicGame;" "$desktop" || fail "the desktop entry is not in Game;LogicGame;"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  if validator desktop-file-validate; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $id.desktop"
  fi
  if validator appstreamcli; then
    appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
      { fail "appstreamcli validate $id.metainfo.xml:"; cat "$tmp/appstream.log" >&2; }
  fi

  # The man page follows --help: every option is on it, and it names this version.
  grep -q "^\.TH FARMHURDLES 6 .*farmhurdles $version" "$man" 2>/dev/null || fail "the man page does not name version $version"
  for option in $("$build/farmhurdles" --help | grep -oE '^  --[a-z-]+'); do
    grep -qF "\\fB${option//-/\\-}\\fR" "$man" 2>/dev/null || fail "the man page lacks $option"
  done

  play "$p"
  # Without its installed data the game says where it looked, rather than finding the
  # source tree's copy on this machine.
  mv "$p/share/farmhurdles" "$tmp/moved"
  out="$(cd "$tmp" && "$p/bin/farmhurdles" --headless --seconds 1 --data-dir "$tmp/saves" 2>&1)"
  status=$?
  [ "$status" -eq 2 ] && grep -qF "$p/share/farmhurdles/assets" <<< "$out" ||
    fail "without share/farmhurdles the installed game should stop naming it (status $status): $out"
  ;;
deb)
  command -v dpkg-deb >/dev/null || { echo "skipping the package check: dpkg-deb is missing (not a Debian system)"; exit 0; }
  (cd "$tmp" && "$tool" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
  deb="$(ls "$tmp"/out/farmhurdles_*.deb 2>/dev/null | head -n 1)"
  [ -n "$deb" ] || { echo "FAIL: cpack made no farmhurdles_*.deb" >&2; exit 1; }
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = farmhurdles ] || fail "package name $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "package version $(field Version), the game says $version"
  [ "$(field Section)" = games ] || fail "package section $(field Section)"
  depends="$(field Depends)"
  for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 fonts-noto-color-emoji fonts-noto-core fontconfig; do
    grep -qE "(^|, )$lib( |,|$)" <<< "$depends" || fail "the package does not depend on $lib: $depends"
  done
  for dev in -dev cmake emscripten chromium clang googletest; do
    ! grep -qF -- "$dev" <<< "$depends" || fail "the package depends on a build or test tool ($dev): $depends"
  done
  dpkg-deb -c "$deb" | awk '{print $6}' > "$tmp/files"
  for f in usr/bin/farmhurdles usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
           usr/share/man/man6/farmhurdles.6 usr/share/icons/hicolor/256x256/apps/$id.png \
           usr/share/farmhurdles/assets/; do
    grep -qxF "./$f" "$tmp/files" || fail "the package lacks /$f"
  done
  dpkg -x "$deb" "$tmp/unpacked" || { echo "FAIL: dpkg -x" >&2; exit 1; }
  play "$tmp/unpacked/usr"
  ;;
*)
  echo "usage: install_test.sh destdir|deb BUILD_DIR SOURCE_DIR CMAKE|CPACK" >&2
  exit 2
  ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures install check(s) failed" >&2; exit 1; }
echo "install check ($mode) passed"
