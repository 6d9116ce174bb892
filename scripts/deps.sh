#!/usr/bin/env bash
# Installs the Debian 12 packages the game, the board server and their tests need, only when one
# is missing. postgresql-15 gives the board's tests a throwaway cluster; wrk drives its benchmark;
# chromium (headless) tests the review page of question reports; cpack's Debian package needs
# dpkg-shlibdeps (dpkg-dev) and file, its test lintian, desktop-file-validate and appstreamcli.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libvorbis-dev
      libsqlite3-dev sqlite3 nlohmann-json3-dev libicu-dev
      libcurl4-openssl-dev ca-certificates openssl
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      fonts-dejavu-core xvfb xauth python3
      libboost-dev libssl-dev libpq-dev postgresql-15 wrk chromium
      libnotify-bin   # notify-send shows the reminder on a desktop
      dpkg-dev file lintian desktop-file-utils appstream)  # the Debian package and its checks
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
