# shellcheck shell=bash
# A private headless KWin (KDE Plasma's compositor) for end-to-end tests of
# the program as a native Wayland client, to be sourced; the KDE twin of
# lib/gnome.sh, with the same functions:
#
#   source tests/e2e/lib/kwin.sh
#   desktop_require BUILD_DIR  # exits 77 (skipped) when KWin, Breeze, Qt's
#                              # Wayland platform, python3-gi or
#                              # tests/fake_input is not there
#   desktop_begin              # the sandbox, a session bus, KWin, input,
#                              # and a panel at the bottom
#   desktop_windows            # TITLE<TAB>X Y W H<TAB>focus or -, a line
#                              # per window, as KWin knows them
#   desktop_popups             # X Y W H of each open menu or list
#   desktop_work_area          # X Y W H that windows may use
#   desktop_monitor            # X Y W H of the monitor
#   desktop_click X Y          # the left button, in screen coordinates
#   desktop_key Return Tab...  # keys by X keysym name (a US layout), also
#                              # chords such as Alt_L+F4
#   desktop_type 30000         # digits, letters and a little punctuation
#   desktop_screenshot FILE    # a PNG of the monitor, or 1 and why
#   DESKTOP_NAME               # "KWin 5.27.5", once desktop_begin ran
#
# KWin runs as it does in a Plasma session on Wayland, without Xwayland, on
# one virtual monitor of 1280x800 at scale 1 (--virtual), with its Breeze
# title bars, rendering in software, and a stand-in for Plasma's panel
# (kwin_panel.py: 44 px across the bottom on the layer shell), so that the
# free area is a session's. The installed kwin_wayland carries file
# capabilities that a container may refuse to grant ("Operation not
# permitted"), so a copy in the sandbox runs; KWin takes its Qt platform
# only in a binary named kwin_wayland. It has a private session bus
# (lib/session_bus.sh), a home and a runtime folder of its own in the
# sandbox; the functions here reach KWin through $KWIN_BUS, and the test's
# HOME, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS (a sound server may set
# them, before or after desktop_begin) stay as they are. For the program
# under test desktop_begin exports WAYLAND_DISPLAY (the socket's full path),
# QT_QPA_PLATFORM=wayland and XDG_CURRENT_DESKTOP=KDE, as a Plasma session
# does, and unsets DISPLAY.
#
# The virtual session has no input devices, and KWin offers no virtual
# keyboard to ordinary clients: tests/fake_input makes a pointer and a
# keyboard through KWin's org_kde_kwin_fake_input, which KWin shows only to
# a program named in a desktop entry that lists the interface. It stays for
# the whole run, made before the program under test starts, and each click
# or key returns once KWin has handled it. Screenshots come from KWin's
# ScreenShot2 D-Bus interface, which KWin 6 offers only when it composites
# with OpenGL: its virtual monitor does so only with a GPU's render node,
# and without one desktop_screenshot says so and returns 1. KWin 5.27 draws
# with Mesa's software OpenGL (llvmpipe) and takes screenshots.
#
# The windows are KWin's own knowledge: a KWin script (lib/kwin-windows.js)
# prints them into KWin's log; a fresh copy runs for every question.
#
# Everything started here is stopped by its id, also when the test fails;
# should the calling shell be killed outright, so that its trap never runs, a
# watchdog stops KWin and the bus within a second.

# shellcheck source-path=SCRIPTDIR source=sandbox.sh
source "$(dirname "${BASH_SOURCE[0]}")/sandbox.sh"
# shellcheck source-path=SCRIPTDIR source=session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"

# shellcheck disable=SC2034 # for the messages of the test that sources this
DESKTOP_NAME="KWin"
KWIN_WIDTH=1280
KWIN_HEIGHT=800
# Generous: KWin starts in a second or two, but CI is a busy 2-core machine.
KWIN_START_SECONDS=60
KWIN_DIR=""
KWIN_BUS=""
_KWIN_PID=""
_KWIN_BUS_PID=""
_KWIN_WATCHDOG_PID=""
_KWIN_INPUT_TOOL=""
_KWIN_INPUT_PID=""
_KWIN_INPUT_TO=""
_KWIN_INPUT_FROM=""
_KWIN_PYTHON=""
_KWIN_SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/kwin-windows.js"


# The Breeze window decoration: KWin 5's plugin, or KWin 6's.
_kwin_breeze() {
    compgen -G "/usr/lib/*/qt5/plugins/org.kde.kdecoration2/*breeze*.so" >/dev/null ||
        compgen -G "/usr/lib/*/qt6/plugins/org.kde.kdecoration*/*breeze*.so" >/dev/null
}

desktop_require() {
    local build=${1:?desktop_require BUILD_DIR} tool py
    command -v kwin_wayland >/dev/null 2>&1 ||
        skip "kwin_wayland is not installed; this test needs a headless KWin (packages kwin-wayland, kwin-style-breeze)"
    _kwin_breeze || skip "KWin's Breeze window decoration is not installed (package kwin-style-breeze)"
    for tool in dbus-daemon gdbus; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed; KWin needs a private session bus (packages dbus-daemon, libglib2.0-bin)"
    done
    # A python3 of pyenv or a virtual environment may lack Debian's gi.
    for py in python3 /usr/bin/python3; do
        if command -v "$py" >/dev/null 2>&1 && "$py" -c 'from gi.repository import Gio, GLib' 2>/dev/null; then
            _KWIN_PYTHON=$(command -v "$py")
            break
        fi
    done
    [ -n "$_KWIN_PYTHON" ] || skip "python3 cannot import gi, needed for KWin's screenshots (packages python3, python3-gi)"
    "$_KWIN_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("GtkLayerShell", "0.1")' \
        2>/dev/null || skip "GTK's layer shell for Python is not installed, needed for the stand-in panel" \
        "(packages gir1.2-gtk-3.0, gir1.2-gtklayershell-0.1)"
    qt_wayland_installed || skip "Qt's Wayland platform (qt6-wayland) is not installed"
    _KWIN_INPUT_TOOL="$build/tests/fake_input"
    [ -x "$_KWIN_INPUT_TOOL" ] ||
        skip "tests/fake_input was not built: CMake found no wayland-client, wayland-scanner or KWin's fake-input.xml" \
            "(packages libwayland-dev, libwayland-bin, plasma-wayland-protocols)"
}

# A desktop entry for the program at $1 that lets it have KWin's fake input.
_kwin_trust() {
    cat <<EOF
[Desktop Entry]
Type=Application
Name=Orvik test input
Exec=$1
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
EOF
}

# KWin's configuration: nothing of a session's extras that could get in the
# way of a test, and no animations, so that a window is where it ends up
# as soon as it is there.
_kwin_config() {
    cat <<EOF
[Wayland]
InputMethod=

[ElectricBorders]
Top=None
TopRight=None
Right=None
BottomRight=None
Bottom=None
BottomLeft=None
Left=None
TopLeft=None

[Effect-overview]
BorderActivate=9

[Effect-windowview]
BorderActivateAll=9

[Plugins]
overviewEnabled=false
windowviewEnabled=false
EOF
}


# _kwin_scripting METHOD ARG...: calls KWin's scripting interface on KWin's
# bus.
_kwin_scripting() {
    DBUS_SESSION_BUS_ADDRESS=$KWIN_BUS gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method "org.kde.kwin.Scripting.$1" "${@:2}"
}

_kwin_start() {
    KWIN_DIR="$work/kwin"
    local home="$KWIN_DIR/home"
    mkdir -p "$KWIN_DIR/bin" "$KWIN_DIR/run" "$home/.config/menus" "$home/.local/share/applications"
    chmod 700 "$KWIN_DIR/run"
    echo 0 >"$KWIN_DIR/queries"
    # KWin's bus is its own: the test's DBUS_SESSION_BUS_ADDRESS (a sound
    # server's, say) stays as it is.
    local test_bus=${DBUS_SESSION_BUS_ADDRESS:-}
    session_bus_start "$KWIN_DIR"
    _KWIN_BUS_PID=$SESSION_BUS_PID
    KWIN_BUS=$DBUS_SESSION_BUS_ADDRESS
    export DBUS_SESSION_BUS_ADDRESS=$test_bus

    cp "$(command -v kwin_wayland)" "$KWIN_DIR/bin/kwin_wayland"
    local version
    version=$(timeout 10 "$KWIN_DIR/bin/kwin_wayland" --version 2>/dev/null | awk '{ print $2; exit }') || true
    # shellcheck disable=SC2034 # for the messages of the test that sources this
    DESKTOP_NAME="KWin ${version:-(version unknown)}"

    _kwin_config >"$home/.config/kwinrc"
    printf '[KDE]\nAnimationDurationFactor=0\n' >"$home/.config/kdeglobals"
    # KWin finds a program's desktop entry by its executable's full path,
    # through KService, which in KDE Frameworks 6 reads no entry without an
    # applications menu.
    cat >"$home/.config/menus/applications.menu" <<'EOF'
<Menu>
  <Name>Applications</Name>
  <DefaultAppDirs/>
  <Include><All/></Include>
</Menu>
EOF
    _kwin_trust "$(readlink -f "$_KWIN_INPUT_TOOL")" >"$home/.local/share/applications/orvik-test-input.desktop"

    # The log of KWin's scripts (kwin_scripting) is how the window list
    # comes back. Should KWin crash, KDE_DEBUG keeps KCrash from starting it
    # again, and it leaves no core file. Its screenshots are for any caller:
    # KWin would answer only a program whose desktop entry allows it, found
    # by the program's path, and Debian's own python3.X.desktop has the path
    # of the Python that asks too, so which entry KWin read was chance.
    (
        cd "$KWIN_DIR" || exit 1
        ulimit -c 0
        exec env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET \
            HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
            XDG_RUNTIME_DIR="$KWIN_DIR/run" DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" \
            XDG_CURRENT_DESKTOP=KDE KDE_DEBUG=1 QT_LOGGING_RULES="kwin_scripting.debug=true" \
            KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
            "$KWIN_DIR/bin/kwin_wayland" --virtual --width "$KWIN_WIDTH" --height "$KWIN_HEIGHT" --scale 1 \
            --socket orvik-kwin --no-lockscreen --no-kactivities
    ) </dev/null >"$KWIN_DIR/kwin.log" 2>&1 &
    _KWIN_PID=$!
    sandbox_watchdog "$$" "$_KWIN_PID" "$_KWIN_BUS_PID" </dev/null >/dev/null 2>&1 &
    _KWIN_WATCHDOG_PID=$!

    # Up once its socket is there and its scripting answers on the bus.
    local deadline=$((SECONDS + KWIN_START_SECONDS)) up=""
    while [ "$SECONDS" -le "$deadline" ]; do
        if ! kill -0 "$_KWIN_PID" 2>/dev/null; then
            echo "FAIL: KWin ended right after starting; its log:"
            cat "$KWIN_DIR/kwin.log"
            exit 1
        fi
        if [ -S "$KWIN_DIR/run/orvik-kwin" ] && DBUS_SESSION_BUS_ADDRESS=$KWIN_BUS \
            gdbus introspect --session --dest org.kde.KWin --object-path /Scripting >/dev/null 2>&1; then
            up=1
            break
        fi
        sleep 0.1
    done
    if [ -z "$up" ]; then
        echo "FAIL: KWin did not come up within $KWIN_START_SECONDS s; its log:"
        cat "$KWIN_DIR/kwin.log"
        exit 1
    fi
    # The full path: it holds when a sound server moves XDG_RUNTIME_DIR.
    export WAYLAND_DISPLAY="$KWIN_DIR/run/orvik-kwin"
    export QT_QPA_PLATFORM=wayland
    export XDG_CURRENT_DESKTOP=KDE
    unset DISPLAY

    local answer screens monitor
    answer=$(_kwin_query) || exit 1
    screens=$(sed -n 's/^screens //p' <<<"$answer")
    monitor=$(sed -n 's/^monitor //p' <<<"$answer")
    if [ "$screens" != 1 ] || [ "$monitor" != "0 0 $KWIN_WIDTH $KWIN_HEIGHT" ]; then
        echo "FAIL: KWin has $screens monitor(s), the first at \"$monitor\", not one of 0 0 $KWIN_WIDTH $KWIN_HEIGHT"
        exit 1
    fi
}

# Prints KWin's answer to the window script, without the question's mark:
# "screens N", "monitor X Y W H", "workarea X Y W H", and a "window ..." and
# a "client ..." line per window. Fails, saying why on stderr, when the
# script fails or KWin does not answer within 20 s. Each question has a
# number of its own (kept in a file: callers run this in a subshell), so
# that no answer is taken for another's.
_kwin_query() {
    local n name script i answer="" done="" why=""
    n=$(($(cat "$KWIN_DIR/queries") + 1))
    echo "$n" >"$KWIN_DIR/queries"
    name="orvik-query-$n"
    script="$KWIN_DIR/$name.js"
    sed "s/@QUERY@/$n/" "$_KWIN_SCRIPT" >"$script"
    if ! _kwin_scripting loadScript "$script" "$name" >/dev/null || ! _kwin_scripting start >/dev/null; then
        why="KWin did not take the window script"
    fi
    for ((i = 0; i < 200 && ${#why} == 0; i++)); do
        if grep -aq "orvik-query $n end\$" "$KWIN_DIR/kwin.log"; then
            done=1
            answer=$(sed -n "s/^.*orvik-query $n //p" "$KWIN_DIR/kwin.log" | sed '1d;$d')
            break
        fi
        # KWin could not run it: its own message names the file.
        if grep -aqF "$script:" "$KWIN_DIR/kwin.log"; then
            why="KWin could not run the window script: $(grep -aF "$script:" "$KWIN_DIR/kwin.log")"
            break
        fi
        sleep 0.1
    done
    _kwin_scripting unloadScript "$name" >/dev/null 2>&1 || true
    rm -f "$script"
    if [ -z "$why" ] && [ -z "$done" ]; then
        why="KWin's window script gave no answer within 20 s"
    elif grep -q '^error ' <<<"$answer"; then
        why="KWin's window script failed: $(sed -n 's/^error //p' <<<"$answer")"
    fi
    if [ -n "$why" ]; then
        echo "FAIL: $why; the end of KWin's log:" >&2
        tail -n 40 "$KWIN_DIR/kwin.log" >&2
        return 1
    fi
    printf '%s\n' "$answer"
}

# desktop_windows and the others fail (so that an assignment from them ends
# a test under set -e) when KWin does not answer.
# _kwin_answer WHAT: the lines of KWin's answer that start with WHAT,
# without it. Fails when KWin gave no answer.
_kwin_answer() {
    local answer
    answer=$(_kwin_query) || return 1
    sed -n "s/^$1 //p" <<<"$answer"
}

desktop_windows() { _kwin_answer window; }

desktop_popups() { _kwin_answer popup; }

desktop_work_area() { _kwin_answer workarea; }

desktop_monitor() { _kwin_answer monitor; }

# The pointer and keyboard: fake_input, kept for the whole run, takes a line
# of steps and answers "ok" (see tests/tools/fake_input.c), through two
# FIFOs. Not a coprocess: bash closes a coprocess's pipes in subshells, and
# a test may well click or type in one. The shell opens both FIFOs read and
# write, so that no open waits for the other side.
_kwin_input_start() {
    mkfifo "$KWIN_DIR/input.in" "$KWIN_DIR/input.out"
    exec {_KWIN_INPUT_TO}<>"$KWIN_DIR/input.in" {_KWIN_INPUT_FROM}<>"$KWIN_DIR/input.out"
    # Without the shell's ends, so that it sees the end of its input.
    "$_KWIN_INPUT_TOOL" {_KWIN_INPUT_TO}>&- {_KWIN_INPUT_FROM}<&- \
        <"$KWIN_DIR/input.in" >"$KWIN_DIR/input.out" 2>>"$KWIN_DIR/input.log" &
    _KWIN_INPUT_PID=$!
    # Away from the corners, where KWin has its screen edges.
    _kwin_input move $((KWIN_WIDTH / 2)) $((KWIN_HEIGHT / 2))
}

# _kwin_input STEP...: hands steps to fake_input and returns once KWin has
# handled them all.
_kwin_input() {
    local reply=""
    if ! kill -0 "$_KWIN_INPUT_PID" 2>/dev/null || ! echo "$*" >&"$_KWIN_INPUT_TO"; then
        echo "FAIL: the fake input device is gone; its log:"
        cat "$KWIN_DIR/input.log"
        exit 1
    fi
    read -r -t 10 reply <&"$_KWIN_INPUT_FROM" || true
    if [ "$reply" != ok ]; then
        echo "FAIL: the fake input device answered \"$reply\" to \"$*\"; its log:"
        cat "$KWIN_DIR/input.log"
        exit 1
    fi
}

# A click as a person makes it: the button held for a tenth of a second.
desktop_click() {
    _kwin_input move "${1:?desktop_click X Y}" "${2:?desktop_click X Y}" press
    sleep 0.1
    _kwin_input release
}

desktop_key() {
    local key
    for key in "$@"; do
        _kwin_input key "$key"
    done
}

desktop_type() {
    _kwin_input type "$1"
}

# KWin's ScreenShot2 writes the raw image into a pipe and says its size and
# format (a QImage format) in its reply; Python makes a PNG of it.
desktop_screenshot() {
    local file=${1:?desktop_screenshot FILE}
    DBUS_SESSION_BUS_ADDRESS=$KWIN_BUS "$_KWIN_PYTHON" - "$file" <<'EOF'
import os, struct, sys, zlib
from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
fds.append(write_end)
os.close(write_end)
try:
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
        GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, 0)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, fds, None)
except GLib.Error as e:
    why = e.message
    try:
        kind = bus.call_sync("org.kde.KWin", "/Compositor", "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", ("org.kde.kwin.Compositing", "compositingType")),
                             GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        if kind not in ("gl2", "gles"):
            # KWin 6's virtual monitor draws with OpenGL only on a GPU's
            # render node (/dev/dri); its screenshots need OpenGL.
            why = "KWin composites with %s here, and takes screenshots only with OpenGL (%s)" % (kind, why)
    except GLib.Error:
        pass
    sys.exit("KWin gives no screenshot: " + why)
# KWin keeps its own end; ours must close for the read to end.
fds = None
info = reply.unpack()[0]
with os.fdopen(read_end, "rb") as f:
    data = f.read()
width, height, stride, fmt = info["width"], info["height"], info["stride"], info["format"]
# QImage's 32-bit formats: xRGB in the machine's order (little endian here:
# B G R A bytes), or R G B A bytes.
if fmt in (4, 5, 6):
    order = (2, 1, 0)
elif fmt in (16, 17, 18):
    order = (0, 1, 2)
else:
    sys.exit("KWin gives no screenshot: an image of QImage format %d" % fmt)
if len(data) < stride * height:
    sys.exit("KWin gives no screenshot: %d bytes for %dx%d" % (len(data), width, height))
rows = bytearray()
for y in range(height):
    line = data[y * stride:y * stride + width * 4]
    row = bytearray(width * 3)
    for c in range(3):
        row[c::3] = line[order[c]::4]
    rows += b"\0" + row
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))
EOF
}

desktop_begin() {
    sandbox_begin
    sandbox_on_exit _kwin_end
    # Stopped from outside (a runner's time limit, Ctrl+C), the test still
    # cleans up: the EXIT trap runs only once the shell exits by itself.
    trap 'exit 143' TERM
    trap 'exit 130' INT
    _kwin_start
    _kwin_input_start
    _kwin_panel_start
}

# Plasma's panel, as a session has it: 44 px across the bottom, which KWin
# keeps windows out of. Returns once KWin's free area has shrunk by it.
KWIN_PANEL_HEIGHT=44
_KWIN_PANEL_PID=""
_kwin_panel_start() {
    env GDK_BACKEND=wayland "$_KWIN_PYTHON" "$(dirname "$_KWIN_SCRIPT")/kwin_panel.py" "$KWIN_PANEL_HEIGHT" \
        </dev/null >"$KWIN_DIR/panel.log" 2>&1 &
    _KWIN_PANEL_PID=$!
    local _ want="0 0 $KWIN_WIDTH $((KWIN_HEIGHT - KWIN_PANEL_HEIGHT))"
    for _ in $(seq 1 100); do
        [ "$(desktop_work_area)" = "$want" ] && return 0
        sleep 0.1
    done
    echo "FAIL: KWin's free area is \"$(desktop_work_area)\", not \"$want\", 10 s after the panel started; its log:"
    cat "$KWIN_DIR/panel.log"
    exit 1
}

_kwin_end() {
    end_child "${APP_PID:-}"
    if [ -n "${DESKTOP_CLEANUP:-}" ]; then $DESKTOP_CLEANUP; fi
    if [ -n "$_KWIN_INPUT_PID" ]; then
        # Closing its input ends it; the kill is for one that hangs.
        exec {_KWIN_INPUT_TO}>&- {_KWIN_INPUT_FROM}<&-
        end_child "$_KWIN_INPUT_PID"
        _KWIN_INPUT_PID=""
    fi
    end_child "$_KWIN_PANEL_PID"
    _KWIN_PANEL_PID=""
    end_child_within "$_KWIN_PID" 5
    _KWIN_PID=""
    end_child "$_KWIN_BUS_PID"
    _KWIN_BUS_PID=""
    end_child "$_KWIN_WATCHDOG_PID"
    _KWIN_WATCHDOG_PID=""
}
