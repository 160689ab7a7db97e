#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and packaging need.
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang-16 libclang-rt-16-dev
  libicu-dev uuid-dev libsystemd-dev libsqlite3-dev
  libsimdjson-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dbus-daemon
  groff man-db file bash-completion zsh fish jq
  lintian
  taskwarrior hyperfine desktop-file-utils
  sqlite3 jq procps
  qt6-base-dev libxcb1-dev libxcb-keysyms1-dev fonts-wqy-zenhei
  xvfb xauth xclip xdotool
  libxcb-res0-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]} (run this script as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
