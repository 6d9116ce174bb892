#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 and plays it there: debootstrap makes a
# minimal root, apt-get installs the package with its dependencies from Debian's archive, and
# the game runs headless as the user nobody until "quit". With --service it also boots that root
# with systemd-nspawn on a network of its own, enables zentrovan-board and checks that it
# answers, runs as a dynamic user and comes back after a crash. Not run by the tests: it
# downloads about 150 MB and needs root.
#   bash packaging/tests/fresh_debian.sh build/package/zentrovan_0.1-1_amd64.deb [--service]
set -euo pipefail
deb=$(readlink -f "$1")
root=$(mktemp -d /tmp/zv-fresh-debian-XXXXXX)
chmod 755 "$root"  # the root of the new system, which its users must reach
init=""
# The booted root's init ends with everything in its namespace; then the root can go.
trap '[ -n "$init" ] && kill -KILL "$init" 2>/dev/null; wait 2>/dev/null; umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/$(basename "$deb")" >/dev/null
chroot "$root" sh -c 'mkdir -p /tmp/home && chown nobody /tmp/home &&
  printf "wait 2\nscene\nquit\n" | su -s /bin/sh nobody -c \
    "HOME=/tmp/home PATH=/usr/bin:/bin:/usr/games zentrovan --headless --stdio --board off"' | tee "$root/tmp/play.out"
grep -q '"scene":"main"' "$root/tmp/play.out"
echo "the installed game showed its menu"
[ "${2:-}" = "--service" ] || exit 0

umount "$root/proc"
chroot "$root" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq systemd dbus curl' >/dev/null
chroot "$root" systemctl enable zentrovan-board >/dev/null
timeout 120 systemd-nspawn -q -D "$root" --boot --register=no --keep-unit --private-network >/dev/null 2>&1 &
nspawn=$!
sleep 15
init=$(pgrep -P "$(pgrep -P $nspawn systemd-nspawn)" systemd | head -1)
nsenter -t "$init" -a sh -c '
  set -e
  curl -sf http://127.0.0.1:8417/healthz
  echo
  pid=$(systemctl show -p MainPID --value zentrovan-board)
  [ "$(stat -c %u /proc/$pid)" != 0 ]
  ls /var/lib/zentrovan-board/board.db
  kill -SEGV "$pid"; sleep 4
  [ "$(systemctl show -p NRestarts --value zentrovan-board)" = 1 ]
  curl -sf http://127.0.0.1:8417/healthz; echo
  echo "the service answered, ran as its own user and came back after a crash"'
