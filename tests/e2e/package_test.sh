#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/build-deb (which
# fails on any lintian error or warning), installed with apt-get into a
# fresh root of this machine's release that has nothing but what the
# package's dependencies bring, and run there from /usr/bin/orvik by an
# ordinary user, on a private X server and sound server of the host:
# - the first start puts the launcher on the desktop and says so;
# - "Schliessen" writes ~/.config/orvik/orini (the program's folder is
#   root's) and closes the window;
# - the second start loads those values and makes no launcher, and a click
#   plays through the sound server sample for sample;
# - apt-get remove, and apt-get purge of a new install, leave no file of the
#   package behind.
# Needs root (debootstrap, chroot) and Debian's archive.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
repo=$(cd "${1:?usage: package_test.sh SOURCE_DIR BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: package_test.sh SOURCE_DIR BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/x.sh"
# shellcheck source-path=SCRIPTDIR source=lib/pulseaudio.sh
source "$here/lib/pulseaudio.sh"
# shellcheck source=../../scripts/lib/release-root.sh
source "$repo/scripts/lib/release-root.sh"

[ "$(id -u)" = 0 ] || skip "building a release root and installing into it needs root (run make test as root, as CI does)"
for tool in debootstrap dpkg-buildpackage lintian; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is not installed (scripts/install-deps test installs it)"
done
server_require
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || skip "/etc/os-release names no release codename to make a root of"

end_root() {
    release_root_unmount
    [ -z "${root:-}" ] || release_root_remove "$root"
    server_stop
}
X_CLEANUP=end_root
x_begin
server_start
die() { echo "FAIL: $*"; exit 1; }

# ---- The package, and lintian's verdict on it -------------------------------------
"$repo/scripts/build-deb" "$work/deb" >"$work/build-deb.log" 2>&1 ||
    { cat "$work/build-deb.log"; die "scripts/build-deb failed"; }
deb=$(find "$work/deb" -name 'orvik_*.deb' | head -n1)
[ -n "$deb" ] || die "scripts/build-deb made no orvik_*.deb"
echo "ok: ${deb##*/} built, $(stat -c %s "$deb") bytes; lintian: $(grep -c '^[EWIPX]:' "$work/build-deb.log" || true) remarks, no error or warning"
grep '^[EWIPX]:' "$work/build-deb.log" | sed 's/^/  lintian /' || true

# ---- A fresh root, and the package installed into it ------------------------------
root="$work/root"
release_root_make "$release" "$root" "$work/debootstrap.log" || die "no $release root"
release_root_mount "$root" || die "could not mount the root's file systems"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
cp "$deb" "$root/tmp/"
in_root apt-get update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; die "apt-get update in the root"; }
before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
in_root apt-get install -y --no-install-recommends "/tmp/${deb##*/}" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; die "apt-get install ./${deb##*/}"; }
added=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))
if grep -E -- '-dev$' <<<"$added"; then die "installing the package brought development packages (above)"; fi
echo "ok: apt-get install ./${deb##*/} added $(wc -l <<<"$added") packages, none of them a development package"
mapfile -t files < <(in_root dpkg -L orvik)
[ -L "$root/usr/bin/orvik" ] && [ -x "$root/usr/lib/orvik/orvik" ] || die "no /usr/bin/orvik linked to /usr/lib/orvik/orvik"

# ---- The user, the display and the sound server -----------------------------------
in_root useradd -m -s /bin/sh listener
uid=$(in_root id -u listener)
user_home="$root/home/listener"
mkdir -p "$user_home/Desktop"
chown "$uid:$uid" "$user_home/Desktop"
release_root_bind /tmp/.X11-unix "$root" /tmp/.X11-unix
# The user reaches the sound server's socket, and nothing else of its folder.
chmod 711 "$SERVER_DIR"
release_root_bind "$SERVER_DIR" "$root" "$SERVER_DIR"

# start LOG: /usr/bin/orvik as the user, in its own session's environment.
start() {
    chroot --userspec="$uid:$uid" "$root" env -i PATH=/usr/bin:/bin HOME=/home/listener USER=listener \
        LANG=C.UTF-8 DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb PULSE_SERVER="$PULSE_SERVER" \
        /usr/bin/orvik >"$work/$1" 2>&1 &
    APP_PID=$!
}
settings="$user_home/.config/orvik/orini"

# ---- First start: the launcher and its message; Schliessen saves -----------------
start first.log
box=$(x_wait_window orvik) || { cat "$work/first.log"; die "first start: no launcher message"; }
[ -f "$user_home/Desktop/ORVIK.desktop" ] || die "first start: no launcher on the desktop"
grep -qx 'Exec=/usr/lib/orvik/orvik' "$user_home/Desktop/ORVIK.desktop" ||
    { cat "$user_home/Desktop/ORVIK.desktop"; die "first start: the launcher does not run /usr/lib/orvik/orvik"; }
xdotool windowfocus --sync "$box" key Return
wid=$(x_wait_window Orvik) || die "first start: no window after the message"
# A length of 300 ms and a concert pitch of 442 Hz, typed in, to be kept.
xdotool mousemove --window "$wid" 165 10 click 1 key ctrl+a type 300
xdotool mousemove --window "$wid" 570 10 click 1 key ctrl+a type 442
sleep 0.3
xdotool mousemove --window "$wid" 30 10 click 1    # "Schliessen"
x_wait_exit
printf '300\r\n\r\nHalbt\xf6ne\r\n50\r\n442\r\n' | cmp -s - "$settings" ||
    { od -c "$settings" 2>&1 | head; cat "$work/first.log"; die "Schliessen did not write the values to ~/.config/orvik/orini"; }
[ "$(stat -c %u "$settings")" = "$uid" ] || die "the settings file does not belong to the user"
[ ! -e "$root/usr/lib/orvik/orini" ] || die "a settings file appeared in /usr/lib/orvik"
echo "ok: first start: the launcher and its message; Schliessen wrote ~/.config/orvik/orini and ended the program"

# ---- Second start: the values come back, no launcher; a click sounds -------------
rm "$user_home/Desktop/ORVIK.desktop"
start second.log
# A launcher message would come before the window, and hold it back.
wid=$(x_wait_window Orvik) || { cat "$work/second.log"; die "second start: no window (a message box first?)"; }
[ ! -e "$user_home/Desktop/ORVIK.desktop" ] || die "second start: a launcher although the settings exist"
sleep 0.5
server_mark
xdotool mousemove --window "$wid" 276 67 click 1    # a1 at the loaded 442 Hz, for the loaded 300 ms
sleep 1
xdotool mousemove --window "$wid" 30 10 click 1
x_wait_exit
if ! "$build/tools/capture_match" "$PULSE_CAPTURE" --tone 300 442 32768 32768 >"$work/match"; then
    cat "$work/match" "$work/second.log"
    die "second start: the click did not play 300 ms of 442 Hz sample for sample"
fi
echo "ok: second start: no launcher; the loaded 442 Hz played for the loaded 300 ms, sample for sample"

# ---- Remove and purge --------------------------------------------------------------
left() {
    local f
    for f in "${files[@]}"; do
        [ "$f" = /. ] && continue
        if [ -L "$root$f" ] || [ -f "$root$f" ]; then echo "$f"; fi
    done
    for f in /usr/lib/orvik /usr/share/doc/orvik; do [ ! -e "$root$f" ] || echo "$f"; done
}
gone() {  # what apt-get did: the package is unknown to dpkg and none of its paths is left
    local status
    [ -z "$(left)" ] || die "after $1 these remain: $(left | xargs)"
    status=$(in_root dpkg-query -W -f='${db:Status-Status}' orvik 2>/dev/null || echo not-installed)
    [ "$status" = not-installed ] || die "after $1 dpkg still knows orvik as $status"
    [ -z "$(find "$root/var/lib/dpkg/info" -name 'orvik.*')" ] || die "after $1 dpkg keeps files of orvik"
}
# Removed (the package has no configuration files to keep), then installed
# again and purged at once.
in_root apt-get remove -y orvik >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; die "apt-get remove orvik"; }
gone "apt-get remove"
in_root apt-get install -y --no-install-recommends "/tmp/${deb##*/}" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; die "apt-get install ./${deb##*/}, a second time"; }
in_root apt-get purge -y orvik >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; die "apt-get purge orvik"; }
gone "apt-get purge"
echo "ok: apt-get remove, and purge after a new install, each left none of the package's ${#files[@]} paths" \
    "(the user's ~/.config/orvik stays the user's)"
echo "PASS"
