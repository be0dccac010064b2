# shellcheck shell=bash
# A root of a Debian release made from Debian's archive, for running the
# project's commands (scripts/test-release) or trying its package
# (tests/e2e/package_test.sh) on a release other than the machine's, or on a
# fresh copy of it. To be sourced; needs root.
#
#   release_root_make RELEASE ROOT LOG   debootstrap --variant=minbase, once
#   release_root_mount ROOT              /proc, /dev, /dev/pts, /dev/shm and a
#                                        private /run and /tmp
#   release_root_bind SOURCE ROOT PATH   SOURCE's folder at PATH in the root
#   release_root_unmount                 ends what runs in the mounted roots
#                                        and unmounts everything above
#   release_root_clear_stale ROOT        unmounts what a killed run left
#   release_root_remove ROOT             deletes a root, never crossing into
#                                        another file system
#
# Mounts are remembered in RELEASE_ROOT_MOUNTS; the caller's exit trap calls
# release_root_unmount, so they go also when a run fails.

RELEASE_ROOT_MIRROR=${ORVIK_MIRROR:-http://deb.debian.org/debian}
RELEASE_ROOT_MOUNTS=()
_RELEASE_ROOTS=()

release_root_make() {
    local release=$1 root=$2 log=$3 script=$1
    if ! command -v debootstrap >/dev/null 2>&1; then
        echo "release-root: debootstrap is not installed (scripts/install-deps test installs it)" >&2
        return 1
    fi
    # debootstrap may be older than the release (Debian 12's has no script
    # for forky); testing and unstable share the sid script.
    if [ ! -e "/usr/share/debootstrap/scripts/$release" ]; then
        script=sid
        echo "release-root: debootstrap has no script for $release; using the sid script" >&2
    fi
    if [ ! -e "$root/.orvik-root-complete" ]; then
        release_root_remove "$root"
        mkdir -p "$root"
        if ! debootstrap --variant=minbase "$release" "$root" "$RELEASE_ROOT_MIRROR" \
            "/usr/share/debootstrap/scripts/$script" >"$log" 2>&1; then
            tail -n 20 "$log" >&2
            echo "release-root: debootstrap of $release failed (log: $log)" >&2
            return 1
        fi
        touch "$root/.orvik-root-complete"
    fi
    # The archive's Release files for testing, as served here, may be past
    # their Valid-Until date; only for such a suite is that check turned off.
    case $release in
        testing | unstable | sid | forky)
            echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99orvik-valid-until" ;;
    esac
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

_release_root_mount_one() {  # SOURCE TARGET MOUNT-OPTIONS...
    mkdir -p "$2"
    mount "${@:3}" "$1" "$2" || return 1
    RELEASE_ROOT_MOUNTS+=("$2")
}

release_root_mount() {
    local root=$1
    _RELEASE_ROOTS+=("$root")
    _release_root_mount_one proc "$root/proc" -t proc &&
        _release_root_mount_one /dev "$root/dev" --bind &&
        _release_root_mount_one devpts "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620 &&
        _release_root_mount_one tmpfs "$root/dev/shm" -t tmpfs -o mode=1777 &&
        _release_root_mount_one tmpfs "$root/run" -t tmpfs -o mode=0755 &&
        _release_root_mount_one tmpfs "$root/tmp" -t tmpfs -o mode=1777
}

release_root_bind() {
    _release_root_mount_one "$1" "$2$3" --bind
}

release_root_unmount() {
    local root p i m
    # Anything still running inside a root would hold its mounts.
    for root in "${_RELEASE_ROOTS[@]}"; do
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -KILL "${p#/proc/}" 2>/dev/null
        done
    done
    for ((i = ${#RELEASE_ROOT_MOUNTS[@]} - 1; i >= 0; i--)); do
        m=${RELEASE_ROOT_MOUNTS[$i]}
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || echo "release-root: could not unmount $m" >&2
    done
    RELEASE_ROOT_MOUNTS=()
    _RELEASE_ROOTS=()
}

release_root_clear_stale() {
    local root=$1 m
    [ -d "$root" ] || return 0
    while read -r m; do
        umount "$m" 2>/dev/null || umount -l "$m" || true
    done < <(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r)
}

release_root_remove() {
    release_root_clear_stale "$1"
    rm -rf --one-file-system "$1"
}
