# shellcheck shell=bash
# A private headless GNOME Shell for end-to-end tests of the program as a
# native Wayland client, to be sourced; the GNOME twin of lib/kwin.sh, with
# the same functions:
#
#   source tests/e2e/lib/gnome.sh
#   desktop_require BUILD_DIR  # exits 77 (skipped) when GNOME Shell, PipeWire,
#                              # python3-gi or Qt's Wayland platform is not
#                              # there (BUILD_DIR: for kwin.sh's sake)
#   desktop_begin              # the sandbox, the shell on buses of its own,
#                              # its keyboard and pointer
#   desktop_windows            # TITLE<TAB>X Y W H<TAB>focus or -, a line per
#                              # window, top of the stack first, as the
#                              # shell knows them
#   desktop_popups             # X Y W H of each open menu or list
#   desktop_work_area          # X Y W H that windows may use (below the top bar)
#   desktop_monitor            # X Y W H of the monitor
#   desktop_click X Y          # the left button, in screen coordinates
#   desktop_key Return Tab...  # keys by X keysym name, also chords such as
#                              # Control_L+a
#   desktop_type 30000         # text, character by character
#   desktop_screenshot FILE    # a PNG of the monitor
#   DESKTOP_NAME               # "GNOME Shell 48.7", once desktop_begin ran
# and, for GNOME alone:
#   gnome_windows              # all the shell knows of its windows, as JSON
#
# gnome-shell runs as in a GNOME session on Wayland, without Xwayland
# (--headless --wayland --no-x11), on one virtual monitor of 1280x800 at
# scale 1, rendering in software (Mesa's llvmpipe), as whoever runs the test,
# root included. It has a home, a runtime folder and buses of its own in the
# sandbox: a private session bus (lib/session_bus.sh: nothing to activate)
# and a private system bus made the same way (gnome-shell asks for logind
# there; nothing answers, and it copes). The functions here reach it
# through $GNOME_BUS; the test's HOME, XDG_RUNTIME_DIR and
# DBUS_SESSION_BUS_ADDRESS (a sound server may set them, before or after
# desktop_begin) stay as they are. For the program under test desktop_begin
# exports WAYLAND_DISPLAY (the socket's full path), QT_QPA_PLATFORM=wayland,
# XDG_CURRENT_DESKTOP=GNOME and XDG_SESSION_TYPE=wayland, as a GNOME session
# does, and unsets DISPLAY.
#
# Its settings (GSETTINGS_BACKEND=keyfile, in its home) are a session's with
# nothing that could get in a test's way: no animations, no hot corner, no
# notification banners (as root the shell shows one about it), no screen
# lock or blanking, a plain background (the same on every
# release), the keyboard layout GNOME_KEYBOARD_LAYOUT, and the test
# extension gnome-extension/ enabled (also on a release its metadata does
# not name: it was tried on 43 and 48). The extension tells what the shell
# itself knows: the windows with their frames, the focus, the work area (it
# answers at /org/orvik/TestShell on the shell's own bus name). GNOME 45
# and later read its extension.js, an ES module; 43 and 44 its
# legacy/extension.js, which is installed in its place there. The shell has
# no sound server (none that a test starts should hear from it).
#
# Keys and clicks go through mutter's own org.gnome.Mutter.RemoteDesktop, as
# remote desktop tools send them: gnome_input.py keeps a remote desktop
# session, and the screen cast session that absolute pointer positions need,
# for the whole run, and takes a line of steps at a time; each click or key
# returns once the shell has handled it. The screen cast needs PipeWire: the
# shell has a plain pipewire daemon of its own, apart from any sound server.
# The seat gets its keyboard with the first key sent, and that key is lost:
# desktop_begin presses Escape in the overview (where the shell starts) until
# the overview closes, so that keys are known to arrive before the program
# under test starts. Screenshots come from org.gnome.Shell.Screenshot, which
# answers only the desktop portal's bus name: gnome_input.py owns it.
#
# Everything started here is stopped by its id, also when the test fails:
# the shell through the extension (gnome-shell 43 crashes on SIGTERM), after
# the remote desktop session has ended (with one open, 43 does not finish
# quitting), by SIGKILL if it lingers. Should the calling shell be killed
# outright, so that its trap never runs, a watchdog kills them within a
# second or two.

# shellcheck source-path=SCRIPTDIR source=sandbox.sh
source "$(dirname "${BASH_SOURCE[0]}")/sandbox.sh"
# shellcheck source-path=SCRIPTDIR source=session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"

# shellcheck disable=SC2034 # for the messages of the test that sources this
DESKTOP_NAME="GNOME Shell"
GNOME_WIDTH=1280
GNOME_HEIGHT=800
# The desktop where no window is: a plain colour, the same on every release.
_GNOME_BACKGROUND_SETTING="#023c88"
# The keyboard layout (an XKB layout), set before desktop_begin: German, as
# the program's users have it. Keys go out as keysyms; one that the layout
# lacks is not typed at all.
GNOME_KEYBOARD_LAYOUT=de
# Generous: the shell starts in a second or two, but CI is a busy 2-core
# machine.
GNOME_START_SECONDS=60
# Debian's own Python, where python3-gi is installed (a python3 of pyenv or
# a virtual environment earlier on the PATH may lack it).
GNOME_PYTHON=/usr/bin/python3
GNOME_EXTENSION=orvik-test@orvik.org
GNOME_DIR=""
GNOME_BUS=""
GNOME_VERSION=""
_GNOME_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_GNOME_SYSTEM_BUS=""
_GNOME_PID=""
_GNOME_BUS_PID=""
_GNOME_SYSTEM_BUS_PID=""
_GNOME_PIPEWIRE_PID=""
_GNOME_WATCHDOG_PID=""
_GNOME_INPUT_PID=""
_GNOME_INPUT_TO=""
_GNOME_INPUT_FROM=""


desktop_require() {
    local tool
    for tool in gnome-shell pipewire; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed; this test needs a headless GNOME Shell, whose input needs PipeWire" \
                "(packages gnome-shell, pipewire, libegl-mesa0, libgl1-mesa-dri)"
    done
    for tool in dbus-daemon gdbus; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed; GNOME Shell needs private buses (packages dbus-daemon, libglib2.0-bin)"
    done
    "$GNOME_PYTHON" -c 'from gi.repository import Gio, GLib' 2>/dev/null ||
        skip "$GNOME_PYTHON cannot import gi, needed to drive GNOME Shell over D-Bus" \
            "(packages python3, python3-gi, gir1.2-glib-2.0)"
    qt_wayland_installed || skip "Qt's Wayland platform (qt6-wayland) is not installed"
}

# The shell's settings, in the keyfile that GSETTINGS_BACKEND=keyfile reads.
_gnome_settings() {
    cat <<EOF
[org/gnome/shell]
enabled-extensions=['$GNOME_EXTENSION']
disable-user-extensions=false
disable-extension-version-validation=true
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/input-sources]
sources=[('xkb', '$GNOME_KEYBOARD_LAYOUT')]

[org/gnome/desktop/interface]
enable-animations=false
enable-hot-corners=false

[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/lockdown]
disable-lock-screen=true

[org/gnome/desktop/screensaver]
lock-enabled=false

[org/gnome/desktop/session]
idle-delay=uint32 0

[org/gnome/desktop/background]
picture-options='none'
color-shading-type='solid'
primary-color='$_GNOME_BACKGROUND_SETTING'
EOF
}

# The test extension into DIR, in the form the shell's release reads.
_gnome_install_extension() {
    local dir=$1/$GNOME_EXTENSION
    mkdir -p "$1"
    cp -r "$_GNOME_LIB/gnome-extension" "$dir"
    if [ "${GNOME_VERSION%%.*}" -lt 45 ]; then
        cp "$dir/legacy/extension.js" "$dir/extension.js"
    fi
    rm -rf "$dir/legacy"
}


# _gnome_fail_start WHY: says what went wrong at the start, with the logs,
# and fails the test.
_gnome_fail_start() {
    local log
    echo "FAIL: $1; the logs:"
    for log in "$GNOME_DIR"/*.log; do
        [ -s "$log" ] || continue
        echo "--- ${log##*/}"
        tail -n 60 "$log"
    done
    exit 1
}

# _gnome_shell METHOD: calls a method of the test extension with gdbus.
_gnome_shell() {
    DBUS_SESSION_BUS_ADDRESS=$GNOME_BUS timeout 10 gdbus call --session --dest org.gnome.Shell \
        --object-path /org/orvik/TestShell --method "org.orvik.TestShell.$1" 2>/dev/null
}

_gnome_start() {
    GNOME_DIR="$work/gnome"
    local home="$GNOME_DIR/home" run="$GNOME_DIR/run" pw="$GNOME_DIR/pipewire"
    mkdir -p "$home/.config/glib-2.0/settings" "$run" "$pw" "$GNOME_DIR/pipewire-home"
    chmod 700 "$run" "$pw"
    GNOME_VERSION=$(gnome-shell --version 2>/dev/null | awk '{ print $NF }') || true
    case $GNOME_VERSION in
        [0-9]*) ;;
        *) _gnome_fail_start "gnome-shell --version says \"$(gnome-shell --version 2>&1)\"" ;;
    esac
    # shellcheck disable=SC2034 # for the messages of the test that sources this
    DESKTOP_NAME="GNOME Shell $GNOME_VERSION"

    # The buses are the shell's own: the test's DBUS_SESSION_BUS_ADDRESS (a
    # sound server's, say) stays as it is.
    local test_bus=$DBUS_SESSION_BUS_ADDRESS
    session_bus_start "$GNOME_DIR"
    _GNOME_BUS_PID=$SESSION_BUS_PID
    GNOME_BUS=$DBUS_SESSION_BUS_ADDRESS
    export DBUS_SESSION_BUS_ADDRESS=$test_bus
    session_bus_config "$GNOME_DIR/system-bus" | sed 's|<type>session</type>|<type>system</type>|' \
        >"$GNOME_DIR/system-bus.conf"
    dbus-daemon --config-file="$GNOME_DIR/system-bus.conf" --nofork --address="unix:path=$GNOME_DIR/system-bus" \
        </dev/null >>"$GNOME_DIR/system-bus.log" 2>&1 &
    _GNOME_SYSTEM_BUS_PID=$!
    _GNOME_SYSTEM_BUS="unix:path=$GNOME_DIR/system-bus"

    # PipeWire for the screen cast alone: its own runtime folder, no
    # configuration but the packaged one.
    env -u DISPLAY -u WAYLAND_DISPLAY -u PIPEWIRE_REMOTE -u PIPEWIRE_CONFIG_DIR -u PIPEWIRE_CONFIG_NAME \
        -u PIPEWIRE_CONFIG_PREFIX \
        HOME="$GNOME_DIR/pipewire-home" XDG_CONFIG_HOME="$GNOME_DIR/pipewire-home/.config" \
        XDG_RUNTIME_DIR="$pw" PIPEWIRE_RUNTIME_DIR="$pw" \
        DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" DBUS_SYSTEM_BUS_ADDRESS="$_GNOME_SYSTEM_BUS" \
        pipewire </dev/null >>"$GNOME_DIR/screencast-pipewire.log" 2>&1 &
    _GNOME_PIPEWIRE_PID=$!

    _gnome_settings >"$home/.config/glib-2.0/settings/keyfile"
    _gnome_install_extension "$home/.local/share/gnome-shell/extensions"

    local _
    for _ in $(seq 1 200); do
        [ -S "$GNOME_DIR/bus" ] && [ -S "$GNOME_DIR/system-bus" ] && [ -S "$pw/pipewire-0" ] && break
        sleep 0.05
    done
    if [ ! -S "$GNOME_DIR/bus" ] || [ ! -S "$GNOME_DIR/system-bus" ]; then
        _gnome_fail_start "the D-Bus buses did not come up"
    fi
    [ -S "$pw/pipewire-0" ] || _gnome_fail_start "pipewire (for the screen cast) did not come up"

    # No core file should it crash; no sound server.
    (
        cd "$GNOME_DIR" || exit 1
        ulimit -c 0
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u PIPEWIRE_REMOTE \
            HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$run" \
            XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome \
            GSETTINGS_BACKEND=keyfile \
            DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" DBUS_SYSTEM_BUS_ADDRESS="$_GNOME_SYSTEM_BUS" \
            PIPEWIRE_RUNTIME_DIR="$pw" PULSE_SERVER="unix:$GNOME_DIR/no-sound-server" \
            gnome-shell --headless --wayland --no-x11 --virtual-monitor "${GNOME_WIDTH}x${GNOME_HEIGHT}" \
            --wayland-display=wayland-gnome
    ) </dev/null >>"$GNOME_DIR/gnome-shell.log" 2>&1 &
    _GNOME_PID=$!
    sandbox_watchdog "$$" "$_GNOME_PID" "$_GNOME_PIPEWIRE_PID" "$_GNOME_SYSTEM_BUS_PID" "$_GNOME_BUS_PID" \
        </dev/null >/dev/null 2>&1 &
    _GNOME_WATCHDOG_PID=$!

    # Up once the extension answers and the shell has finished starting;
    # an extension the shell could not load is said at once.
    local i up="" info
    for ((i = 0; i < GNOME_START_SECONDS * 20; i++)); do
        kill -0 "$_GNOME_PID" 2>/dev/null || _gnome_fail_start "GNOME Shell ended right after starting"
        case $(_gnome_shell State) in *'"starting_up":false'*)
            up=1
            break
            ;;
        esac
        if ((i % 20 == 19)); then
            info=$(DBUS_SESSION_BUS_ADDRESS=$GNOME_BUS timeout 10 gdbus call --session --dest org.gnome.Shell \
                --object-path /org/gnome/Shell --method org.gnome.Shell.Extensions.GetExtensionInfo \
                "$GNOME_EXTENSION" 2>/dev/null) || true
            # The states ERROR (3) and OUT_OF_DATE (4).
            case $info in *"'state': <3.0>"* | *"'state': <4.0>"*)
                _gnome_fail_start "GNOME Shell $GNOME_VERSION did not load the test extension: $info"
                ;;
            esac
        fi
        sleep 0.05
    done
    [ -n "$up" ] ||
        _gnome_fail_start "GNOME Shell $GNOME_VERSION did not come up with the test extension within $GNOME_START_SECONDS s"
    [ -S "$run/wayland-gnome" ] || _gnome_fail_start "GNOME Shell has no Wayland socket $run/wayland-gnome"

    # The full path: it holds when a sound server moves XDG_RUNTIME_DIR.
    export WAYLAND_DISPLAY="$run/wayland-gnome"
    export QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    unset DISPLAY
}

# The keyboard and pointer: gnome_input.py, kept for the whole run, takes a
# line at a time and answers it, through two FIFOs. Not a coprocess: bash
# closes a coprocess's pipes in subshells, and a test may well click, type
# or ask in one (desktop_windows | awk ...). The shell opens both FIFOs read
# and write, so that no open waits for the other side.
_gnome_input_start() {
    mkfifo "$GNOME_DIR/input.in" "$GNOME_DIR/input.out"
    exec {_GNOME_INPUT_TO}<>"$GNOME_DIR/input.in" {_GNOME_INPUT_FROM}<>"$GNOME_DIR/input.out"
    # Without the shell's ends, so that it sees the end of its input.
    "$GNOME_PYTHON" "$_GNOME_LIB/gnome_input.py" "$GNOME_BUS" {_GNOME_INPUT_TO}>&- {_GNOME_INPUT_FROM}<&- \
        <"$GNOME_DIR/input.in" >"$GNOME_DIR/input.out" 2>>"$GNOME_DIR/input.log" &
    _GNOME_INPUT_PID=$!
    local reply
    reply=$(_gnome_read 30) || true
    [ "$reply" = ready ] ||
        _gnome_fail_start "gnome_input.py set up no remote desktop session: \"$reply\""
    # The keyboard made and shown to work, the overview left; the pointer
    # in the bottom right corner, out of the way of windows.
    _gnome_input keyboard >/dev/null || exit 1
    _gnome_input move $((GNOME_WIDTH - 1)) $((GNOME_HEIGHT - 1))
}

# _gnome_read SECONDS: prints the next line from gnome_input.py; fails when
# none comes within SECONDS or it has ended.
_gnome_read() {
    local line="" part i
    for ((i = 0; i < $1; i++)); do
        if IFS= read -r -t 1 part <&"$_GNOME_INPUT_FROM"; then
            printf '%s\n' "$line$part"
            return 0
        fi
        # What came before the time ran out is kept.
        line+=$part
        kill -0 "$_GNOME_INPUT_PID" 2>/dev/null || break
    done
    printf '%s\n' "$line"
    return 1
}

# _gnome_ask LINE: hands LINE to gnome_input.py and prints the value of its
# answer (the lines of a "lines N" answer). An error answer is said on
# standard error and returns 1; no answer within 60 s fails the test (or,
# in a command substitution, the subshell), said on standard error too, so
# that it shows wherever the value goes.
_gnome_ask() {
    local reply n
    if ! kill -0 "$_GNOME_INPUT_PID" 2>/dev/null || ! printf '%s\n' "$1" >&"$_GNOME_INPUT_TO"; then
        {
            echo "FAIL: gnome_input.py is gone; its log:"
            cat "$GNOME_DIR/input.log"
        } >&2
        exit 1
    fi
    if ! reply=$(_gnome_read 60); then
        {
            echo "FAIL: gnome_input.py did not answer \"$1\" (\"$reply\" so far); its log:"
            cat "$GNOME_DIR/input.log"
        } >&2
        exit 1
    fi
    case $reply in
        ok) return 0 ;;
        "ok "*)
            printf '%s\n' "${reply#ok }"
            return 0
            ;;
        "lines "*)
            for ((n = ${reply#lines }; n > 0; n--)); do
                _gnome_read 10 || return 1
            done
            return 0
            ;;
    esac
    echo "gnome: \"$1\": $reply" >&2
    return 1
}

# _gnome_input STEP...: hands steps to gnome_input.py and returns once the
# shell has handled them all; an error fails the test.
_gnome_input() {
    _gnome_ask "$*" && return 0
    {
        echo "FAIL: GNOME Shell did not take \"$*\"; gnome_input.py's log:"
        cat "$GNOME_DIR/input.log"
    } >&2
    exit 1
}

# desktop_windows and the others fail (so that an assignment from them ends
# a test under set -e) when the shell does not answer.
desktop_windows() { _gnome_ask list; }
# The shell's menus: an open list is one of them.
desktop_popups() {
    gnome_windows | "$GNOME_PYTHON" -c 'import json, sys
for w in json.load(sys.stdin):
    if w["type"] in ("DROPDOWN_MENU", "POPUP_MENU", "COMBO", "MENU"):
        print(*w["frame"])'
}
desktop_work_area() { _gnome_ask workarea; }
desktop_monitor() { _gnome_ask monitor; }

# A click as a person makes it: the button held for a tenth of a second.
# (Injected press and release 20 ms apart left Qt 6.4 too little time:
# it asks GNOME 43 for the keyboard with the serial of the latest input,
# which GNOME honours only for the press.)
desktop_click() {
    _gnome_input move "${1:?desktop_click X Y}" "${2:?desktop_click X Y}" press sleep 100 release
}

desktop_key() {
    local key steps=()
    for key in "$@"; do
        steps+=(key "$key")
    done
    _gnome_input "${steps[@]}"
}

desktop_type() {
    _gnome_input type "$1"
}

desktop_screenshot() {
    local file=${1:?desktop_screenshot FILE}
    case $file in /*) ;; *) file="$PWD/$file" ;; esac
    _gnome_ask "screenshot $file"
}

# gnome_windows: every window the shell has, bottom of the stack first, as a
# JSON list (gnome-extension/service.js says what each holds: the frame and
# the buffer, the focus, the window a dialog belongs to, ...).
gnome_windows() { _gnome_ask windows; }

desktop_begin() {
    sandbox_begin
    sandbox_on_exit _gnome_end
    # Stopped from outside (a runner's time limit, Ctrl+C), the test still
    # cleans up: the EXIT trap runs only once the shell exits by itself.
    trap 'exit 143' TERM
    trap 'exit 130' INT
    _gnome_start
    _gnome_input_start
}

_gnome_end() {
    end_child "${APP_PID:-}"
    if [ -n "${DESKTOP_CLEANUP:-}" ]; then $DESKTOP_CLEANUP; fi
    # The remote desktop session first: closing its input ends the helper.
    if [ -n "$_GNOME_INPUT_PID" ]; then
        exec {_GNOME_INPUT_TO}>&- {_GNOME_INPUT_FROM}<&-
        end_child_within "$_GNOME_INPUT_PID" 5
        _GNOME_INPUT_PID=""
    fi
    if [ -n "$_GNOME_PID" ]; then
        # Whatever the shell started (an input method's daemon, say) goes
        # with it.
        local children _ child
        children=$(pgrep -P "$_GNOME_PID" 2>/dev/null | xargs) || true
        # Without the extension (it failed to load) there is no asking.
        if _gnome_shell Quit >/dev/null; then
            for _ in $(seq 1 100); do
                kill -0 "$_GNOME_PID" 2>/dev/null || break
                sleep 0.1
            done
            if kill -0 "$_GNOME_PID" 2>/dev/null; then
                echo "GNOME Shell did not quit within 10 s; killed" >&2
            fi
        fi
        kill -KILL "$_GNOME_PID" 2>/dev/null || true
        wait "$_GNOME_PID" 2>/dev/null || true
        _GNOME_PID=""
        for child in $children; do
            kill "$child" 2>/dev/null || true
        done
    fi
    end_child_within "$_GNOME_PIPEWIRE_PID" 2
    _GNOME_PIPEWIRE_PID=""
    end_child "$_GNOME_SYSTEM_BUS_PID"
    _GNOME_SYSTEM_BUS_PID=""
    end_child "$_GNOME_BUS_PID"
    _GNOME_BUS_PID=""
    end_child "$_GNOME_WATCHDOG_PID"
    _GNOME_WATCHDOG_PID=""
}
