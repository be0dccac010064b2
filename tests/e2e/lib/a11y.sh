# shellcheck shell=bash
# The accessibility bus as a desktop session runs it for a screen reader: a
# private session bus, at-spi-bus-launcher with the accessibility bus it
# starts, and the registry on that bus. Source after x.sh; call a11y_begin
# once the X server runs (it needs the sandbox's $work). Everything is
# started here rather than by bus activation, so that each process id is
# known and stopped by the sandbox's clean-up, also when the test fails.

# shellcheck source-path=SCRIPTDIR source=session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"

# Debian's own Python, where python3-pyatspi is installed (a python3 earlier
# on the PATH may be another one).
A11Y_PYTHON=/usr/bin/python3
_A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher
_A11Y_REGISTRY=/usr/libexec/at-spi2-registryd
_A11Y_PIDS=()

# Skips the test unless the accessibility bus and pyatspi are installed.
a11y_require() {
    if [ ! -x "$_A11Y_LAUNCHER" ] || [ ! -x "$_A11Y_REGISTRY" ] || ! command -v dbus-daemon dbus-send >/dev/null ||
        ! "$A11Y_PYTHON" -c 'import pyatspi' 2>/dev/null; then
        skip "the accessibility bus (at-spi2-core), pyatspi (python3-pyatspi, gir1.2-atspi-2.0)" \
            "or dbus-daemon / dbus-send is not installed (make test installs them)"
    fi
}

_a11y_ask() { dbus-send --session --print-reply --dest="$1" "$2" "$3" >/dev/null 2>&1; }

# Starts the session bus, the accessibility bus and the registry; their logs
# go to $work.
a11y_begin() {
    local _ launcher_pid bus_pid
    sandbox_on_exit _a11y_end
    session_bus_start "$work"
    _A11Y_PIDS+=("$SESSION_BUS_PID")
    for _ in $(seq 1 100); do _a11y_ask org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId && break; sleep 0.05; done
    # Its settings (whether accessibility is on) kept in memory: no dconf
    # service runs on the private bus, and none of the user's is touched.
    GSETTINGS_BACKEND=memory "$_A11Y_LAUNCHER" --launch-immediately >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    _A11Y_PIDS+=("$launcher_pid")
    for _ in $(seq 1 100); do _a11y_ask org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress && break; sleep 0.05; done
    if ! _a11y_ask org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress; then
        echo "FAIL: the accessibility bus did not start"
        cat "$work/launcher.log"
        exit 1
    fi
    bus_pid=$(pgrep -P "$launcher_pid" dbus-daemon | head -n1 || true)
    [ -z "$bus_pid" ] || _A11Y_PIDS+=("$bus_pid")
    "$_A11Y_REGISTRY" >"$work/registry.log" 2>&1 &
    _A11Y_PIDS+=("$!")
}

# Last started, first stopped: the registry, the accessibility bus, its
# launcher, the session bus.
_a11y_end() {
    local i
    for ((i = ${#_A11Y_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${_A11Y_PIDS[$i]}" 2>/dev/null || true
    done
    for ((i = ${#_A11Y_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${_A11Y_PIDS[$i]}" 2>/dev/null || true
    done
    _A11Y_PIDS=()
}

# Tells applications that a screen reader runs, as a desktop does when its
# user turns the screen reader on (GNOME sets both from its settings): Qt
# makes its widgets accessible only then.
a11y_screen_reader_on() {
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
            string:org.a11y.Status "string:$property" variant:boolean:true >/dev/null
    done
}
