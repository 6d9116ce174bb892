#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and makes the Debian package with cpack:
# build/package/zentrovan_VERSION_ARCH.deb, then shows what lintian says of it.
#   sudo apt-get install ./build/package/zentrovan_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && cpack -G DEB -B "$PWD/package")
deb=$(ls build/package/zentrovan_*.deb)
lintian --info --fail-on error "$deb"
echo "$deb"
