#!/usr/bin/env bash
# The install step and the Debian package, as a user gets them: installed into a folder of
# the test's own, or unpacked from the package, the programs run from there, from anywhere.
#
#   install_test.sh CASE BUILD_DIR DOS_PROGRAMS_DIR
set -uo pipefail

case_name="$1"
build="$2"
dos_programs="$3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 3' INT TERM HUP

source "$(dirname "${BASH_SOURCE[0]}")/../support/case_checks.sh"

# Whether this build has the video module (it is built where libav's development files are).
video=""
[ -f "$build/programs/zendok-video.so" ] && video=yes

# Runs an installed zendok headless from an unrelated folder: credits reached, exit code 0,
# the capture in that folder.
check_runs() {
  local root="$1"
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && env -i PATH="$root/bin:/usr/bin:/bin" ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 \
    ZENDOK_KEYS=1s:space ZENDOK_CAPTURE=last.png ZENDOK_TRACE=run.trace timeout 60 zendok </dev/null)
  local code=$?
  [ "$code" -eq 0 ] || fail "zendok from $root: exit code $code"
  grep -q 'write_line " *... zendok intro by vortalis' "$work/elsewhere/run.trace" || fail "zendok from $root: no credits"
  [ -s "$work/elsewhere/last.png" ] || fail "zendok from $root: no capture"
  # A video, when the build has its module: found in lib/zendok and written.
  if [ -n "$video" ]; then
    (cd "$work/elsewhere" && env -i PATH="$root/bin:/usr/bin:/bin" ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 \
      ZENDOK_KEYS=1s:space ZENDOK_CAPTURE=run.mkv timeout 60 zendok </dev/null) || fail "zendok from $root: no video"
    [ "$(head -c 4 "$work/elsewhere/run.mkv" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] ||
      fail "zendok from $root: run.mkv is no Matroska file"
  fi
  rm -rf "$work/elsewhere"
  for program in lumora vusk zendok; do
    [ "$("$root/bin/$program" --version)" = "$program 1.0.0" ] || fail "$program from $root: no version"
  done
  # The window display is a module in lib/zendok: found, loaded, and on an X display nobody
  # serves it says so, rather than that it cannot be loaded.
  local said
  said="$(env -i PATH="$root/bin:/usr/bin:/bin" ZENDOK_DISPLAY=window DISPLAY=:65000 timeout 60 zendok 2>&1 </dev/null)"
  [[ "$said" == "ZENDOK_DISPLAY=window: cannot open a window"* ]] || fail "zendok from $root: the window module: $said"
}

# What a user finds beside the programs: the manual page under every name, the pictures,
# the documentation, and the DOS programs when they were built.
check_files() {
  local root="$1"
  for name in zendok lumora vusk; do
    gzip -dc "$root/share/man/man6/$name.6.gz" 2>/dev/null | grep -q '^\.TH ZENDOK 6' || fail "no manual page $name(6)"
  done
  [ "$(stat -c %s "$root/share/zendok-intros/pictures/lumora.bin" 2>/dev/null)" = 4000 ] || fail "no lumora picture"
  [ "$(stat -c %s "$root/share/zendok-intros/pictures/vusk.bin" 2>/dev/null)" = 4000 ] || fail "no vusk picture"
  [ -s "$root/share/doc/zendok-intros/README.md" ] || fail "no README"
  [ -s "$root/share/doc/zendok-intros/copyright" ] || fail "no copyright file"
  [ -f "$root/lib/zendok/zendok-window.so" ] || fail "no window module in lib/zendok"
  [ -f "$root/lib/zendok/zendok-capture.so" ] || fail "no capture module in lib/zendok"
  [ -z "$video" ] || [ -f "$root/lib/zendok/zendok-video.so" ] || fail "no video module in lib/zendok"
  if [ -f "$dos_programs/ZENDOK.COM" ]; then
    for program in LUMORA VUSK ZENDOK; do
      cmp -s "$dos_programs/$program.COM" "$root/share/zendok-intros/dos/$program.COM" ||
        fail "$program.COM not installed"
    done
  fi
}

# What a desktop finds: the menu entries and metadata as their validators read them, the
# icons at every size, the screensaver configurations, and each intro where XScreenSaver
# runs its hacks, a link that runs the program.
check_desktop() {
  local root="$1" name size
  for name in lumora vusk zendok; do
    desktop-file-validate "$root/share/applications/$name.desktop" || fail "$name.desktop does not validate"
    for size in 16 24 32 48 64 128 256; do
      [ "$(identify -format %wx%h "$root/share/icons/hicolor/${size}x$size/apps/$name.png" 2>/dev/null)" = "${size}x$size" ] ||
        fail "no $size x $size icon of $name"
    done
    xmllint --noout "$root/share/xscreensaver/config/$name.xml" 2>/dev/null ||
      fail "no XScreenSaver configuration of $name"
    [ "$(readlink "$root/libexec/xscreensaver/$name")" = "../../bin/$name" ] ||
      fail "libexec/xscreensaver/$name is not a link to bin/$name"
    [ "$("$root/libexec/xscreensaver/$name" --version 2>&1)" = "$name 1.0.0" ] ||
      fail "the hack $name does not run the program"
  done
  appstreamcli validate --no-net "$root/share/metainfo/example.zendok.intros.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "the metadata does not validate"; }
}

case "$case_name" in
  prefix)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
      cat "$work/install.log" >&2
      fail "cmake --install failed"
      exit 1
    }
    check_runs "$work/prefix"
    check_files "$work/prefix"
    check_desktop "$work/prefix"
    ;;
  deb)
    cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
      cat "$work/cpack.log" >&2
      fail "cpack failed"
      exit 1
    }
    deb="$(ls "$work/package"/zendok-intros_*.deb 2>/dev/null | head -n 1)"
    [ -n "$deb" ] || { fail "no .deb made"; exit 1; }
    # The package depends on the shared libraries the programs link, as dpkg-shlibdeps finds them.
    depends="$(dpkg-deb -f "$deb" Depends)"
    for library in libc6 libsdl2-2.0-0 libpng16-16 libgif7 libtinfo6; do
      grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = zendok-intros ] || fail "package name $(dpkg-deb -f "$deb" Package)"
    suggests="$(dpkg-deb -f "$deb" Suggests)"
    [ "$suggests" = "xscreensaver${video:+, zendok-intros-video}" ] || fail "Suggests: $suggests"
    # libav comes only with the video package, which the main one suggests and which
    # depends on it and on libav.
    ! grep -q "libav" <<<"$depends" || fail "the main package depends on libav: $depends"
    dpkg-deb -x "$deb" "$work/root" || { fail "dpkg-deb -x failed"; exit 1; }
    if [ -n "$video" ]; then
      video_deb="$(ls "$work/package"/zendok-intros-video_*.deb 2>/dev/null | head -n 1)"
      [ -n "$video_deb" ] || { fail "no video package made"; exit 1; }
      video_depends="$(dpkg-deb -f "$video_deb" Depends)"
      for library in "zendok-intros (= 1.0.0)" libavcodec libavformat libavutil; do
        grep -qF "$library" <<<"$video_depends" || fail "the video package's Depends lacks $library: $video_depends"
      done
      dpkg-deb -x "$video_deb" "$work/root" || { fail "dpkg-deb -x failed"; exit 1; }
      [ -s "$work/root/usr/share/doc/zendok-intros-video/copyright" ] || fail "no copyright file in the video package"
    fi
    check_runs "$work/root/usr"
    check_files "$work/root/usr"
    check_desktop "$work/root/usr"
    if command -v lintian >/dev/null; then
      echo "lintian says:"
      lintian --tag-display-limit 0 "$deb" ${video_deb:-} || true
    else
      echo "lintian is not installed; the package was not checked by it"
    fi
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish_case
