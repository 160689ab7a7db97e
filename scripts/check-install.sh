#!/usr/bin/env bash
# Checks what `cmake --install` and the Debian packages deliver, from a Release build laid
# out for /usr (build/install):
#   1. installs into a staging directory (DESTDIR) and finds nothing there that points back
#      into the source or build tree, and no ELF file with a run path;
#   2. builds examples/consumer against the staged CMake package (shared and static) and
#      against the staged pkg-config file, and runs the programs;
#   3. checks the manual page for warnings;
#   4. builds the .deb packages with CPack, checks their fields and contents, and runs
#      lintian on each, which must find no error (quiv without a toolkit, quiv-desktop
#      with Qt and a CJK font);
#   5. runs the staged quivctl end to end against the staged desktop agent in a throwaway
#      HOME: add, then list.
# With --dpkg (as root) it also installs the packages on this system, runs quivctl as the
# user nobody, and removes them again (only when none of them is installed already).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh

build_dir=$root/build/install
stage=$build_dir/stage
scripts/build.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUIV_BUILD_TESTS=OFF -DQUIV_BUILD_BENCHMARKS=OFF >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
has_agent() { [ -f src/agent/main.cpp ]; }

echo "== staged install"
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build_dir" >/dev/null
if grep -rlF -e "$root" "$stage"; then fail "these installed files name $root"; fi
while IFS= read -r file; do
  if readelf -d "$file" 2>/dev/null | grep -qE 'R(UN)?PATH'; then fail "$file has a run path"; fi
done < <(find "$stage" -type f -perm -u+x)
libdir=$(dirname "$(find "$stage" -name quivcore.pc)")
libdir=$(dirname "$libdir")   # <stage>/usr/lib/<multiarch>
echo "ok: $(find "$stage" -type f | wc -l) files, none pointing into the tree"

echo "== examples/consumer against the staged package"
consumer=$build_dir/consumer
rm -rf "$consumer"
cmake -S examples/consumer -B "$consumer" -G Ninja -DCMAKE_PREFIX_PATH="$stage/usr" >/dev/null
cmake --build "$consumer" >/dev/null
ldd "$consumer/quiv-consumer" | grep -qF "$libdir/libquivcore.so.0" || fail "quiv-consumer does not load the staged libquivcore.so.0"
ldd "$consumer/quiv-consumer-static" | grep -q libquivcore && fail "quiv-consumer-static loads libquivcore.so"
PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_PATH=$libdir/pkgconfig \
  g++ -std=c++20 examples/consumer/main.cpp -o "$consumer/quiv-consumer-pkgconfig" \
  $(PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs quivcore)
for program in quiv-consumer quiv-consumer-static quiv-consumer-pkgconfig; do
  output=$(LD_LIBRARY_PATH=$libdir "$consumer/$program" "  Buy   milk " life)
  case $output in "Buy milk ("*", QuivCore "*")") echo "ok: $program: $output" ;;
    *) fail "$program printed: $output" ;; esac
done

echo "== manual page"
for page in quivctl quiv; do
  for device in ps utf8; do
    warnings=$(groff -ww -mdoc -T"$device" -z "doc/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "groff -T$device $page.1: $warnings"
  done
  warnings=$(man --warnings -l "$stage/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
echo "ok: no warnings"

echo "== Debian packages"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
runtime=$(ls "$build_dir"/quiv_*.deb) library=$(ls "$build_dir"/libquivcore0_*.deb)
development=$(ls "$build_dir"/libquivcore-dev_*.deb)
desktop=$(ls "$build_dir"/quiv-desktop_*.deb)
expect_paths() {  # expect_paths DEB PATH...: each path is in the package
  local listing package=$1; shift
  listing=$(dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./|/|; s|/$||')
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || fail "$(basename "$package") lacks $path"
  done
}
multiarch=${libdir#"$stage"}
runtime_paths=(/usr/share/man/man1/quivctl.1.gz /usr/share/doc/quiv/copyright /usr/share/doc/quiv/changelog.gz
  /usr/share/quiv/Quiv_QuivCore.bundle/en.lproj/Localizable.strings
  /usr/share/quiv/Quiv_QuivCore.bundle/zh-Hans.lproj/Localizable.strings
  /usr/share/bash-completion/completions/quivctl /usr/share/zsh/vendor-completions/_quivctl
  /usr/share/fish/vendor_completions.d/quivctl.fish)
if has_agent; then
  runtime_paths+=(/usr/bin/quivctl /usr/bin/quiv /usr/libexec/quiv/quivctl /usr/libexec/quiv/Quiv.app/Contents/MacOS/Quiv
    /usr/share/dbus-1/services/app.quiv.desktop.service /usr/share/man/man1/quiv.1.gz)
fi
expect_paths "$desktop" /usr/libexec/quiv/Quiv.app/Contents/MacOS/QuivDesktop \
  /usr/share/applications/app.quiv.desktop.desktop /usr/share/icons/hicolor/scalable/apps/app.quiv.desktop.svg
desktop-file-validate "$stage/usr/share/applications/app.quiv.desktop.desktop" || fail "the application entry is not valid"
# A server install pulls no toolkit: only quiv-desktop links Qt.
dpkg-deb -f "$runtime" Depends | grep -qi 'qt' && fail "quiv depends on Qt: $(dpkg-deb -f "$runtime" Depends)"
dpkg-deb -f "$desktop" Depends | grep -q 'libqt6widgets6' || fail "quiv-desktop does not depend on Qt Widgets"
dpkg-deb -f "$desktop" Depends | grep -q 'fonts-wqy-zenhei' || fail "quiv-desktop depends on no CJK font"
echo "ok: $(basename "$desktop"): $(dpkg-deb -f "$desktop" Depends)"
expect_paths "$runtime" "${runtime_paths[@]}"
expect_paths "$library" "$multiarch/libquivcore.so.0" /usr/share/doc/libquivcore0/copyright \
  /usr/share/doc/libquivcore0/changelog.gz
expect_paths "$development" /usr/include/quiv/TodoTextRules.hpp /usr/include/quiv/BuildSettings.hpp \
  "$multiarch/libquivcore.so" "$multiarch/libquivcore.a" "$multiarch/pkgconfig/quivcore.pc" \
  "$multiarch/cmake/QuivCore/QuivCoreConfig.cmake" "$multiarch/cmake/QuivCore/QuivCoreConfigVersion.cmake" \
  /usr/share/doc/libquivcore-dev/copyright /usr/share/doc/libquivcore-dev/changelog.gz \
  /usr/share/doc/libquivcore-dev/examples/consumer/CMakeLists.txt /usr/share/doc/libquivcore-dev/examples/consumer/main.cpp
dpkg-deb -f "$library" Depends | grep -q 'libicu' || fail "libquivcore0 depends on no ICU: $(dpkg-deb -f "$library" Depends)"
for package in "$runtime" "$development"; do
  dpkg-deb -f "$package" Depends | grep -q '^libquivcore0 (= ' || fail "$(basename "$package") does not depend on libquivcore0"
done
# ldconfig runs by the trigger, never from a maintainer script.
[ "$(dpkg-deb --info "$library" triggers)" = "activate-noawait ldconfig" ] || fail "libquivcore0 has no ldconfig trigger"
for package in "$runtime" "$library" "$development"; do
  if dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -qE '/(pre|post)(inst|rm)$'; then
    fail "$(basename "$package") has maintainer scripts"
  fi
  echo "ok: $(basename "$package"): $(dpkg-deb -f "$package" Depends)"
done
# lintian fails the check on any error (or when it cannot run); what else it reports is
# shown, and cmake/Packaging.cmake explains each tag that is expected.
if ! report=$(lintian --allow-root --fail-on error "$runtime" "$library" "$development" "$desktop" 2>&1); then
  fail "lintian: ${report:-exit status $?}"
fi
[ -z "$report" ] || printf '%s\n' "$report"
echo "ok: lintian: $(grep -c '^W: ' <<<"$report" || true) warnings, no errors"

# A run of quivctl in the throwaway home $home starts the agent $agent, which `Quiv stop`
# stops (the process that holds that home's lock). On the way out, whatever happens, the
# agent is stopped, the home removed and the packages purged.
home= agent= packages_installed=false
stop_agent() {
  [ -n "$agent" ] && [ -x "$agent" ] || return 0
  echo "ok: $(env -u XDG_DATA_HOME HOME="$home" LANGUAGE=en LANG=C.UTF-8 "$agent" stop)"
}
clean_up() {
  if [ -n "$home" ]; then stop_agent; rm -rf "$home"; home=; fi
  if $packages_installed; then dpkg -P quiv-desktop libquivcore-dev quiv libquivcore0 >/dev/null; packages_installed=false; fi
}
trap clean_up EXIT

# quivctl add 买菜, then quivctl list, in a fresh home; both must end with 0. Then the bash
# completion of "quivctl done " must offer the new task, taken from the real agent.
add_and_list() {  # add_and_list AS_USER QUIVCTL COMPLETION_FILE
  local added listed offered
  added=$($1 "$2" add 买菜) || fail "quivctl add 买菜 ended with $?: $added"
  listed=$($1 "$2" list) || fail "quivctl list ended with $?: $listed"
  grep -q '"title" : "买菜"' <<<"$listed" || fail "quivctl list does not show the task: $listed"
  offered=$($1 bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
    COMP_WORDS=("$0" done ""); COMP_CWORD=2; COMP_LINE="quivctl done "; COMP_POINT=13
    _quivctl quivctl "" done; echo "${COMPREPLY[*]}"' "$2" "$3")
  grep -qF "\"id\" : \"$offered\"" <<<"$added" || fail "bash completion offered [$offered] after: $added"
  echo "ok: $2 add 买菜 and list ended with 0; completion offered $offered"
}

echo "== end to end with the staged quivctl and agent"
if ! has_agent; then
  echo "skipped: this tree has no desktop agent yet (src/agent/main.cpp)"
else
  agent=$stage/usr/libexec/quiv/Quiv.app/Contents/MacOS/Quiv
  [ -x "$agent" ] || fail "the staged agent $agent is missing"
  home=$(mktemp -d)
  # Without a display, as on a server: the headless face answers.
  as_me() { env -u XDG_DATA_HOME -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$@"; }
  add_and_list as_me "$stage/usr/bin/quivctl" completions/quivctl.bash
  clean_up
fi

[ "${1:-}" = --dpkg ] || exit 0
echo "== dpkg -i, quivctl as nobody, dpkg -r"
[ "$(id -u)" -eq 0 ] || fail "--dpkg needs root"
if dpkg-query -W -f='${db:Status-Status}' quiv libquivcore0 libquivcore-dev quiv-desktop 2>/dev/null | grep -q installed; then
  fail "quiv, libquivcore0, libquivcore-dev or quiv-desktop is installed already; not touching it"
fi
packages_installed=true
dpkg -i "$runtime" "$library" "$development" "$desktop" >/dev/null
installed=$(dpkg -L quiv libquivcore0 libquivcore-dev quiv-desktop)
ldconfig -p | grep -qF libquivcore.so.0 || fail "the ldconfig trigger did not put libquivcore.so.0 in the cache"
man -w quivctl | grep -qx /usr/share/man/man1/quivctl.1.gz || fail "man does not find quivctl(1)"
bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader quivctl; complete -p quivctl' \
  | grep -q _quivctl || fail "bash-completion does not load the completion of quivctl"
if has_agent; then
  agent=/usr/libexec/quiv/Quiv.app/Contents/MacOS/Quiv home=$(mktemp -d)
  chown nobody:nogroup "$home"
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin "$@"; }
  add_and_list as_nobody quivctl /usr/share/bash-completion/completions/quivctl
  stop_agent
fi
dpkg -r quiv-desktop libquivcore-dev quiv libquivcore0 >/dev/null
packages_installed=false
while IFS= read -r path; do
  [ -f "$path" ] || [ -L "$path" ] && fail "$path is still there after dpkg -r"
done <<<"$installed"
echo "ok: installed, used and removed without a trace"
