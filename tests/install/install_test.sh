#!/usr/bin/env bash
# The install step and the Debian package, as a user gets them: installed into a folder of
# the test's own, from this build or from a fresh clone in the order the README and
# docs/installing.md give, or unpacked from the package, the programs run from there, from
# anywhere.
#
#   install_test.sh CASE BUILD_DIR DOS_PROGRAMS_DIR SOURCE_DIR
set -uo pipefail

case_name="$1"
build="$2"
dos_programs="$3"
source_dir="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 3' INT TERM HUP

source "$(dirname "${BASH_SOURCE[0]}")/../support/case_checks.sh"

# Whether this build has the video module (it is built where libav's development files are).
video=""
[ -f "$build/programs/zendok-video.so" ] && video=yes
# Whether it has the libretro cores (built where libretro.h is).
libretro=""
[ -f "$build/libretro/zendok_libretro.so" ] && libretro=yes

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
  # A video, when the build has its module: found in the install's module folder and written.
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
  # The window display is a module in the install's module folder: found, loaded, and on an X display nobody
  # serves it says so, rather than that it cannot be loaded.
  local said
  said="$(env -i PATH="$root/bin:/usr/bin:/bin" ZENDOK_DISPLAY=window DISPLAY=:65000 timeout 60 zendok 2>&1 </dev/null)"
  [[ "$said" == "ZENDOK_DISPLAY=window: cannot open a window"* ]] || fail "zendok from $root: the window module: $said"
}

# What a user finds beside the programs: the manual page under every name, the pictures,
# the documentation, the modules in MODULE_DIR (under ROOT), and the DOS programs of
# DOS_PROGRAMS_DIR when they were built there.
check_files() {
  local root="$1" dos="$3"
  local modules="$root/$2"
  for name in zendok lumora vusk; do
    gzip -dc "$root/share/man/man6/$name.6.gz" 2>/dev/null | grep -q '^\.TH ZENDOK 6' || fail "no manual page $name(6)"
  done
  [ "$(stat -c %s "$root/share/zendok-intros/pictures/lumora.bin" 2>/dev/null)" = 4000 ] || fail "no lumora picture"
  [ "$(stat -c %s "$root/share/zendok-intros/pictures/vusk.bin" 2>/dev/null)" = 4000 ] || fail "no vusk picture"
  [ -s "$root/share/doc/zendok-intros/README.md" ] || fail "no README"
  [ -s "$root/share/doc/zendok-intros/copyright" ] || fail "no copyright file"
  [ -f "$modules/zendok-window.so" ] || fail "no window module in $2"
  [ -f "$modules/zendok-capture.so" ] || fail "no capture module in $2"
  [ -z "$video" ] || [ -f "$modules/zendok-video.so" ] || fail "no video module in $2"
  if [ -f "$dos/ZENDOK.COM" ]; then
    for program in LUMORA VUSK ZENDOK; do
      cmp -s "$dos/$program.COM" "$root/share/zendok-intros/dos/$program.COM" ||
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
    check_files "$work/prefix" lib/zendok "$dos_programs"
    check_desktop "$work/prefix"
    ;;
  fresh-clone)
    # The order of the README and docs/installing.md on a clone nothing was built in:
    # ./intro run zendok builds that intro alone; cmake --install on that build then stops
    # before it writes anything and names ./intro install, which builds the rest and installs.
    git clone -q "$source_dir" "$work/clone" || { fail "git clone failed"; exit 1; }
    intro_env=(env ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 ZENDOK_KEYS=1s:space)
    (cd "$work/clone" && "${intro_env[@]}" timeout 600 ./intro run zendok </dev/null >"$work/run.log" 2>&1) ||
      { cat "$work/run.log" >&2; fail "./intro run zendok failed"; exit 1; }
    [ -x "$work/clone/build/release/programs/lumora" ] && fail "./intro run zendok built lumora too: the order is not tried"
    (cd "$work/clone" && cmake --install build/release --prefix "$work/prefix" >"$work/install.log" 2>&1) &&
      fail "cmake --install of a build that lacks two intros succeeded"
    grep -q 'lumora is not built, so nothing was installed: ./intro install PREFIX' "$work/install.log" ||
      fail "cmake --install did not say what is missing: $(cat "$work/install.log")"
    [ -e "$work/prefix" ] && fail "the failed install left $(cd "$work/prefix" && find . | head -n 5)"
    (cd "$work/clone" && timeout 600 ./intro install "$work/prefix" </dev/null >"$work/install.log" 2>&1) ||
      { cat "$work/install.log" >&2; fail "./intro install failed"; exit 1; }
    check_runs "$work/prefix"
    check_files "$work/prefix" lib/zendok "$work/clone/build/release/dos/programs/dos"
    check_desktop "$work/prefix"
    # An install that fails half-way (a disk that fills: a small file system of the test's
    # own, in a mount namespace of its own) takes back what it added: the folder holds what
    # it held before, and the staging folder is gone.
    if unshare --user --map-root-user --mount true 2>/dev/null; then
      mkdir -p "$work/full" "$work/tmp"
      unshare --user --map-root-user --mount bash -c '
        mount -t tmpfs -o size=256k tmpfs "$1" || exit 90
        echo kept >"$1/earlier.txt"
        cd "$2" && TMPDIR="$3" timeout 600 ./intro install "$1/prefix" </dev/null >"$4" 2>&1
        code=$?
        (cd "$1" && find . | LC_ALL=C sort) >"$5"
        exit "$code"' _ "$work/full" "$work/clone" "$work/tmp" "$work/full.log" "$work/left"
      code=$?
      [ "$code" -eq 1 ] || fail "./intro install onto a full disk: exit code $code, not 1: $(cat "$work/full.log")"
      grep -q "^intro: install: cannot write .*what it had added in the install folder was removed$" "$work/full.log" ||
        fail "./intro install onto a full disk said: $(cat "$work/full.log")"
      [ "$(tr '\n' ' ' <"$work/left")" = ". ./earlier.txt " ] || fail "a failed install left: $(tr '\n' ' ' <"$work/left")"
      [ -z "$(ls -A "$work/tmp")" ] || fail "a failed install left its staging folder: $(ls -A "$work/tmp")"
    fi
    # An install stopped by a signal takes back what it added, wherever the signal comes:
    # just after a folder was made, just after a file was copied, and once more during the
    # clean-up. Stand-ins for mkdir, cp and rmdir run the real command, then send the signal
    # to the install when the install folder is their Nth argument of the kind.
    mkdir -p "$work/shims" "$work/signal-tmp"
    for command in mkdir cp rmdir; do
      cat >"$work/shims/$command" <<'SHIM'
#!/bin/bash
name="$(basename "$0")"
"/usr/bin/$name" "$@"
status=$?
if [[ "${!#}" == "$SHIM_UNDER"/* ]]; then
  count=$(($(cat "$SHIM_COUNTS/$name" 2>/dev/null || echo 0) + 1))
  echo "$count" >"$SHIM_COUNTS/$name"
  [ "$name" = "$SHIM_COMMAND" ] && [ "$count" -eq "$SHIM_AT" ] && kill -s "$SHIM_SIGNAL" "$PPID"
  [ "$name" = rmdir ] && [ "$count" -eq 1 ] && [ -n "$SHIM_AGAIN" ] && kill -s "$SHIM_AGAIN" "$PPID"
fi
exit "$status"
SHIM
      chmod +x "$work/shims/$command"
    done
    # signal, command, its run that brings the signal, a signal sent again from the clean-up
    while read -r signal command at again; do
      [ "$again" = - ] && again=""
      rm -rf "$work/signalled" "$work/counts"
      mkdir -p "$work/signalled" "$work/counts"
      echo kept >"$work/signalled/earlier.txt"
      (cd "$work/clone" && PATH="$work/shims:$PATH" TMPDIR="$work/signal-tmp" SHIM_UNDER="$work/signalled" \
        SHIM_COUNTS="$work/counts" SHIM_COMMAND="$command" SHIM_AT="$at" SHIM_SIGNAL="$signal" SHIM_AGAIN="$again" \
        timeout 600 ./intro install "$work/signalled/prefix" </dev/null >"$work/signalled.log" 2>&1)
      code=$?
      what="$signal after $command number $at${again:+, $again during the clean-up}"
      [ "$code" -eq $((128 + $(kill -l "$signal"))) ] || fail "install, $what: exit code $code: $(cat "$work/signalled.log")"
      left="$(cd "$work/signalled" && find . | LC_ALL=C sort | tr '\n' ' ')"
      [ "$left" = ". ./earlier.txt " ] || fail "install, $what: left $(head -c 300 <<<"$left")"
      [ -z "$(ls -A "$work/signal-tmp")" ] || fail "install, $what: left its staging folder"
    done <<'CASES'
TERM mkdir 1 -
HUP mkdir 6 -
INT cp 1 -
TERM cp 40 HUP
QUIT cp 12 TERM
USR1 cp 3 INT
CASES
    ;;
  deb)
    # The package preset's build, as ./intro package makes it (hardened, stripped, under
    # /usr), in a folder of the test's own, with this build's DOS programs.
    (cd "$source_dir" && cmake --preset package -B "$work/build" -DZENDOK_DOS_PROGRAMS="$dos_programs" \
      >"$work/build.log" 2>&1 && cmake --build "$work/build" >>"$work/build.log" 2>&1) ||
      { cat "$work/build.log" >&2; fail "the package build failed"; exit 1; }
    cpack -G DEB -B "$work/package" --config "$work/build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
      cat "$work/cpack.log" >&2
      fail "cpack failed"
      exit 1
    }
    deb="$(ls "$work/package"/zendok-intros_*.deb 2>/dev/null | head -n 1)"
    [ -n "$deb" ] || { fail "no .deb made"; exit 1; }
    # The package depends on the shared libraries the programs link, as dpkg-shlibdeps finds them.
    depends="$(dpkg-deb -f "$deb" Depends)"
    for library in libc6 libsdl2-2.0-0 libpng16-16 libgif7 libwebp7 libtinfo6 libsixel1; do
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
    # The libretro cores, a package of their own that suggests RetroArch: each core and its
    # .info file where Debian's RetroArch looks for them.
    if [ -n "$libretro" ]; then
      libretro_deb="$(ls "$work/package"/zendok-intros-libretro_*.deb 2>/dev/null | head -n 1)"
      [ -n "$libretro_deb" ] || { fail "no libretro package made"; exit 1; }
      [ "$(dpkg-deb -f "$libretro_deb" Suggests)" = retroarch ] || fail "the libretro package's Suggests: $(dpkg-deb -f "$libretro_deb" Suggests)"
      ! dpkg-deb -f "$libretro_deb" Depends | grep -q "zendok-intros" || fail "the libretro package needs the main one"
      dpkg-deb -x "$libretro_deb" "$work/root" || { fail "dpkg-deb -x failed"; exit 1; }
      for name in lumora vusk zendok; do
        core="$work/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libretro/${name}_libretro.so"
        nm -D --defined-only "$core" 2>/dev/null | grep -q ' retro_run$' || fail "no core ${name}_libretro.so"
        grep -qx 'supports_no_game = "true"' "$work/root/usr/share/libretro/info/${name}_libretro.info" 2>/dev/null ||
          fail "no ${name}_libretro.info starting without content"
      done
      [ -s "$work/root/usr/share/doc/zendok-intros-libretro/copyright" ] || fail "no copyright file in the libretro package"
    fi
    check_runs "$work/root/usr"
    check_files "$work/root/usr" "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zendok" "$dos_programs"
    check_desktop "$work/root/usr"
    # The private modules need no ldconfig, so there are no maintainer scripts at all.
    for package in "$deb" ${video_deb:-} ${libretro_deb:-}; do
      rm -rf "$work/control"
      dpkg-deb -e "$package" "$work/control"
      for script in preinst postinst prerm postrm; do
        [ -e "$work/control/$script" ] && fail "$(basename "$package") has a $script: $(cat "$work/control/$script")"
      done
    done
    # The licences, machine-readable; the changelog dated this release, not the intros' year.
    copyright="$work/root/usr/share/doc/zendok-intros/copyright"
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "copyright is not in the machine-readable format"
    grep -A 2 -x 'Files: \*' "$copyright" | grep -qx 'License: MIT' || fail "copyright: the project is not under License: MIT"
    [ "$(grep -cx 'License: MIT' "$copyright")" -eq 2 ] || fail "copyright: no text of the MIT licence"
    grep -qx 'License: OFL-1.1 and Schumacher' "$copyright" || fail "copyright: the fonts' licences are not named"
    for licence in OFL-1.1 Schumacher; do
      grep -A 1 -x "License: $licence" "$copyright" | grep -q '^ [^ .]' || fail "copyright: no text of $licence"
    done
    gzip -dc "$work/root/usr/share/doc/zendok-intros/changelog.gz" | grep -q '^ -- .* 2026 ' ||
      fail "the changelog is not dated 2026: $(gzip -dc "$work/root/usr/share/doc/zendok-intros/changelog.gz" | grep '^ -- ')"
    # lintian, on every package made: no warning, no error, no hardening tag. Its whole
    # report is printed.
    lintian --tag-display-limit 0 -I "$deb" ${video_deb:-} ${libretro_deb:-} >"$work/lintian.log" 2>&1
    status=$?
    echo "lintian says:"
    grep -v 'running with root privileges' "$work/lintian.log"
    [ "$status" -le 1 ] || fail "lintian could not check the package (exit code $status)"
    grep -E '^[EW]: ' "$work/lintian.log" >/dev/null && fail "lintian warns or errs"
    grep -q 'hardening' "$work/lintian.log" && fail "lintian has hardening tags"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish_case
