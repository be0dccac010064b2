#!/usr/bin/env bash
# The real program on native Wayland under the compositor of a desktop users
# run, GNOME Shell or KWin, headless with one 1280x800 monitor; keys and
# clicks go through the compositor's own input interfaces, and what is
# checked is what the compositor itself knows of the windows (their frames,
# title bar included, and which has the keyboard):
# - the window appears whole inside the desktop's free area;
# - a click on "440 a1" plays 440 Hz through the desktop's sound server
#   (PipeWire, as both desktops run it), sample for sample;
# - "Frequenz zu hoch" opens over the window, lies whole on the screen,
#   keeps the keyboard after a click on the blocked window, and Return
#   closes it;
# - the tallest mode, "Dezimal  1/20", lies whole inside the free area when
#   the program starts in it, and so does the window grown to
#   "Viertelstöne" and then to "Dezimal  1/20" in the open window (it grows
#   where the compositor put it), which then still has the keyboard.
# Every part runs; each case prints PASS or FAIL, and any FAIL fails the test.
# Usage: desktop_test.sh BUILD_DIR gnome|kwin
set -euo pipefail
build=$(cd "${1:?usage: desktop_test.sh BUILD_DIR gnome|kwin}" && pwd)
desktop=${2:?usage: desktop_test.sh BUILD_DIR gnome|kwin}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/gnome.sh
source "$here/lib/$desktop.sh"
# shellcheck source-path=SCRIPTDIR source=lib/pipewire.sh
source "$here/lib/pipewire.sh"
desktop_require "$build"
server_require

# The sound server first: it points HOME, XDG_RUNTIME_DIR and the session bus
# at folders of its own, which the compositor then leaves alone.
sandbox_begin
sandbox_on_exit server_stop
server_start
desktop_begin
qt_version=$(dpkg-query -W -f='${Version}' libqt6gui6 2>/dev/null) || qt_version=unknown
echo "Under $DESKTOP_NAME, Qt $qt_version"

# The client area the program asks for in "Halbtöne": eleven 50 px columns
# and 13 rows of 18 px, with the panel above them.
CLIENT_W=600
CLIENT_H=354

# Starts a fresh copy of the program (it keeps its settings beside itself)
# with the settings given.
launch() {
    rm -rf "$work/prog"
    mkdir -p "$work/prog"
    cp "$build/orvik" "$work/prog/orvik"
    # shellcheck disable=SC2059 # the settings are a printf format on purpose
    printf "$1" >"$work/prog/orini"
    QT_QPA_PLATFORM=wayland "$work/prog/orvik" >"$work/prog/out.log" 2>&1 &
    APP_PID=$!
}

# window TITLE: the frame and focus of the window titled exactly TITLE, as
# desktop_windows gives them ("x y w h<TAB>focus"); fails when there is none.
window() {
    desktop_windows | awk -F '\t' -v t="$1" '$1 == t { print $2 "\t" $3; found = 1; exit } END { exit !found }'
}

# await_window TITLE: waits up to 20 s for that window, and until its frame
# holds still for a moment (a window is placed, then sized); sets fx fy fw
# fh.
await_window() {
    local _ now before=""
    for _ in $(seq 1 100); do
        if now=$(window "$1"); then
            if [ "$now" = "$before" ]; then
                read -r fx fy fw fh _ <<<"${now//$'\t'/ }"
                return 0
            fi
            before=$now
        fi
        sleep 0.2
    done
    return 1
}

# await_gone TITLE: waits up to 5 s for the window titled TITLE to go.
await_gone() {
    local _
    for _ in $(seq 1 50); do
        window "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# await_focus TITLE: waits up to 5 s for the window titled TITLE to have the
# keyboard.
await_focus() {
    local _
    for _ in $(seq 1 50); do
        [ "$(window "$1" | cut -f2)" = focus ] && return 0
        sleep 0.1
    done
    return 1
}

# Where the program's client area starts on the screen: the frame's sides
# and bottom are borders of one width (none for Qt's Adwaita-like title bar,
# 3 px for its plain one, Breeze's own), the rest above is the title bar.
# Sets cx cy from the frame of a window of the Halbtöne size, and keeps the
# title bar's height for client_origin_again.
client_origin() {
    local border=$(((fw - CLIENT_W) / 2))
    cx=$((fx + border))
    cy=$((fy + fh - border - CLIENT_H))
    title_h=$((cy - fy))
}

# The same for a window of any size, once client_origin has measured.
client_origin_again() {
    cx=$((fx + (fw - CLIENT_W) / 2))
    cy=$((fy + title_h))
}

# choose_mode ENTRY HEIGHT WHAT: opens the mode list with a click on its
# arrow, waits up to 10 s for the list and clicks the middle of its
# ENTRYth entry (from 0) of the five. Waits up to 10 s for the window's
# frame to be taller than HEIGHT, then checks that it lies inside the free
# area and has the keyboard. WHAT names the mode.
choose_mode() {
    local before="${fw}x${fh} at $fx,$fy" grown=0 _ list="" seen=""
    click 496 10
    # The list is mapped, then sized: taken once it has a size that holds.
    for _ in $(seq 1 100); do
        list=$(desktop_popups | head -n1)
        [[ -n "$list" && "$list" != *" 0 0" && "$list" = "$seen" ]] && break
        seen=$list
        list=""
        sleep 0.1
    done
    if [ -z "$list" ]; then
        fail "a click on the mode list's arrow opened no list within 10 s"
        keep_picture "no-list-$1"
        return 1
    fi
    keep_picture "list-open-$1"
    local lx ly lw lh
    read -r lx ly lw lh <<<"$list"
    desktop_click $((lx + lw / 2)) $((ly + lh * (2 * $1 + 1) / 10))
    for _ in $(seq 1 50); do
        if await_window Orvik && ((fh > $2)); then
            grown=1
            break
        fi
        sleep 0.1
    done
    if [ "$grown" = 0 ]; then
        fail "choosing \"$3\" from the open list ($list) did not make the window taller (still ${fw}x${fh})"
        keep_picture "not-chosen-$1"
        return 1
    fi
    inside_area "the window grown to \"$3\" (from $before)" "grown-$1"
    if await_focus Orvik; then
        pass "the window grown to \"$3\" has the keyboard"
    else
        fail "the window grown to \"$3\" does not have the keyboard: $(desktop_windows | tr '\t\n' ' ;')"
    fi
}

# click X Y: clicks at that point of the program's client area.
click() {
    desktop_click $((cx + $1)) $((cy + $2))
}

read -r ax ay aw ah <<<"$(desktop_work_area)"
read -r mx my mw mh <<<"$(desktop_monitor)"
echo "monitor ${mw}x${mh} at $mx,$my; free area ${aw}x${ah} at $ax,$ay"

# inside_area WHAT: passes when the frame fx fy fw fh lies inside the free
# area, fails otherwise; keeps a picture of the screen when it does not.
inside_area() {
    local seen="the frame ${fw}x${fh} at $fx,$fy (bottom edge $((fy + fh))), the free area ${aw}x${ah} at $ax,$ay"
    if ((fx >= ax && fy >= ay && fx + fw <= ax + aw && fy + fh <= ay + ah)); then
        pass "$1 lies whole inside the free area: $seen"
    else
        fail "$1 does not lie inside the free area: $seen"
        keep_picture "$2"
    fi
}

# keep_picture NAME: with ORVIK_KEEP_LOGS set, a picture of the screen
# there, for a failure.
keep_picture() {
    [ -n "${ORVIK_KEEP_LOGS:-}" ] || return 0
    local keep="$ORVIK_KEEP_LOGS/${ORVIK_TEST_NAME:-desktop_$desktop}"
    mkdir -p "$keep"
    desktop_screenshot "$keep/$1.png" || true
}

# "Schliessen", then the end of the program.
close_app() {
    click 30 10
    local i
    for ((i = 0; i < 100; i++)); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        fail "$1: \"Schliessen\" did not end the program within 10 s"
        end_child "$APP_PID"
        APP_PID=
        return 1
    fi
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" = 0 ] || fail "$1: the program ended with status $status"
}

stop_app() {
    end_child "${APP_PID:-}"
    APP_PID=
}

# ---- The window, and a click on "440 a1" ----------------------------------------
launch '500\r\n\r\nHalbt\xf6ne\r\n50\r\n440\r\n'
if await_window Orvik; then
    inside_area "the window" window
    client_origin
    server_mark
    server_clear_capture
    click 276 67 # "440 a1"
    # Half a second of tone, then the stream corks: the capture holds it all
    # once it has grown past the tone and stopped growing.
    bytes=$((44100 * 4 / 2))
    for _ in $(seq 1 100); do
        [ "$(server_capture_size)" -ge "$bytes" ] && break
        sleep 0.1
    done
    sleep 1
    if close_app "after the click on 440 a1"; then
        if "$build/tools/capture_match" "$PULSE_CAPTURE" --underruns-ok --tone 500 440 32768 32768 >"$work/match"; then
            pass "a click on \"440 a1\" plays 440 Hz through PipeWire, sample for sample (stalls apart)"
        else
            capture_fail "a click on \"440 a1\" did not play 440 Hz for half a second; what was found:"
            sed 's/^/  /' "$work/match"
        fi
    fi
else
    fail "no window titled Orvik within 20 s; the program's output:"
    sed 's/^/  /' "$work/prog/out.log"
fi
stop_app

# ---- "Frequenz zu hoch" keeps the keyboard ------------------------------------------
launch '200\r\n\r\nHalbt\xf6ne\r\n50\r\n440\r\n'
if await_window Orvik; then
    read -r wx wy ww wh <<<"$fx $fy $fw $fh"
    client_origin
    click 290 10 # the frequency field
    desktop_type 30000
    desktop_key Return
    if await_window orvik; then
        seen="the box ${fw}x${fh} at $fx,$fy, the window ${ww}x${wh} at $wx,$wy"
        if ((fx >= mx && fy >= my && fx + fw <= mx + mw && fy + fh <= my + mh)); then
            pass "\"Frequenz zu hoch\" lies whole on the screen"
        else
            fail "\"Frequenz zu hoch\" does not lie whole on the screen: $seen"
        fi
        # Over the window: its centre inside the window's frame. Where the
        # box is placed is the compositor's choice: Qt 6.8 marks it as the
        # window's modal dialog (xdg_dialog_v1) and GNOME 48 centres it over
        # the window; KWin centres a child window over its parent anyway;
        # Qt 6.4 has no way to mark it, and GNOME 43 then places it as a
        # window of its own.
        bx=$((fx + fw / 2))
        by=$((fy + fh / 2))
        if ((bx >= wx && bx <= wx + ww && by >= wy && by <= wy + wh)); then
            pass "\"Frequenz zu hoch\" opens over the window: $seen"
        elif [ "$desktop" = gnome ] && dpkg --compare-versions "$qt_version" lt 6.8; then
            echo "NOTE: GNOME with Qt $qt_version places \"Frequenz zu hoch\" where it likes (Qt cannot mark it as the window's dialog): $seen"
        else
            fail "\"Frequenz zu hoch\" does not open over the window: $seen"
            keep_picture box-placed
        fi
        # A click on the window where the box does not cover it: the table's
        # last rows, or the panel's left end.
        for spot in "100 330" "100 200" "10 30"; do
            read -r sx sy <<<"$spot"
            ((cx + sx < fx || cx + sx > fx + fw || cy + sy < fy || cy + sy > fy + fh)) && break
        done
        click "$sx" "$sy"
        sleep 0.5
        if await_focus orvik; then
            pass "after a click on the window the box keeps the keyboard"
        else
            fail "after a click on the window the box does not have the keyboard: $(desktop_windows | tr '\t\n' ' ;')"
            keep_picture box-focus
        fi
        desktop_key Return
        if await_gone orvik; then
            pass "Return closes \"Frequenz zu hoch\" after the click"
            if await_focus Orvik; then
                pass "the window has the keyboard again"
            else
                fail "with the box closed, the window does not get the keyboard back"
            fi
            close_app "after \"Frequenz zu hoch\"" || true
        else
            fail "\"Frequenz zu hoch\" is still open 5 s after Return"
            keep_picture box-open
        fi
    else
        fail "no \"Frequenz zu hoch\" box within 20 s of 30000 and Return in the frequency field"
        keep_picture no-box
    fi
else
    fail "message box: no window titled Orvik within 20 s"
fi
stop_app

# ---- The tallest mode -----------------------------------------------------------------
launch '200\r\n\r\nDezimal  1/20\r\n50\r\n440\r\n'
if await_window Orvik; then
    inside_area "the window started in \"Dezimal  1/20\"" tall-at-start
else
    fail "\"Dezimal  1/20\" at start: no window titled Orvik within 20 s"
fi
stop_app

# Taller modes chosen in the open window, which grows where the compositor
# put it: "Viertelstöne" (25 rows, 216 px more), then "Dezimal  1/20", as
# tall as the free area allows.
launch '200\r\n\r\nHalbt\xf6ne\r\n50\r\n440\r\n'
if await_window Orvik; then
    client_origin
    if choose_mode 1 $((CLIENT_H + 150)) "Viertelstöne"; then
        client_origin_again
        choose_mode 4 $((fh + 50)) "Dezimal  1/20" || true
    fi
else
    fail "modes chosen: no window titled Orvik within 20 s"
fi
stop_app

unjudged_note
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
