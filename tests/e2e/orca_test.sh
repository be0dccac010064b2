#!/usr/bin/env bash
# The program as a blind user meets it: Orca, in German, on a private X
# server, accessibility bus and speech-dispatcher (lib/orca.sh), and the
# window driven by keys alone from its first focus. What Orca says is
# checked, step by step: Tab and Shift+Tab reach every enabled control in the
# panel's order, the mode list included; the table names its current cell on
# entry and each cell it moves to, without headers the window does not show;
# Ctrl+Tab and Ctrl+Shift+Tab leave it; Space and Return act on "Info" and
# "Kalvano"; the frequency field is read with every digit; a message box is
# read and closed with Return; and the mode list opens to Orca's flat review
# and its mouse click, as the README tells an Orca user.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/x.sh"
source "$here/lib/a11y.sh"
source "$here/lib/orca.sh"
a11y_require
orca_require
x_begin
orca_german_locale
a11y_begin
orca_begin
a11y_screen_reader_on

# 150 ms tones, 932 in the frequency field; with no sound server a tone ends
# at once (its failure is the sound output's, not a box).
x_start_orvik "$build" 150 932

# step KEYS WANT [WHAT]: presses KEYS and fails unless Orca says WANT.
step() {
    orca_press "$1" "$2" || fail "${3:-after $1 Orca did not say \"$2\"}"
}
# Orca says a table's headers as "<name> Zeilenkopf" / "Spaltenkopf"; the
# window shows none.
no_headers() {
    case $SAID in
        *Zeilenkopf* | *Spaltenkopf*) fail "$1: Orca named a header the window does not show: \"$SAID\"" ;;
    esac
}
# The frequency field's text, read whole: every number Orca says is one of
# those given, none cut short.
numbers_only() {
    local what=$1 n
    shift
    for n in $(grep -oE '[0-9]+' <<<"$SAID"); do
        [[ " $* " == *" $n "* ]] || fail "$what: Orca said the number $n, not ${*// / or }: \"$SAID\""
    done
}

# close_box WHAT WANT: Return closes the message box that is open, and the
# window, given the focus back, has Orca say WANT. Xvfb has no window
# manager, so the test gives the focus to the box and back to the window as
# a desktop's would.
# The box is titled with the program's name, "orvik"; xdotool's search
# ignores case, so the window "Orvik" is left out by its id.
box_id() { xdotool search --onlyvisible --name '^orvik$' 2>/dev/null | grep -vx "$wid" | head -n1; }
close_box() {
    local box='' _
    for _ in $(seq 1 100); do
        box=$(box_id) && [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || { fail "$1: no message box is open"; return; }
    xdotool windowfocus --sync "$box"
    xdotool key Return
    for _ in $(seq 1 50); do
        [ -n "$(box_id)" ] || break
        sleep 0.1
    done
    if [ -n "$(box_id)" ]; then
        fail "$1: Return did not close the box"
        return
    fi
    orca_quiet
    xdotool windowfocus --sync "$wid"
    orca_wait_said "$2" 20 || fail "$1: back in the window, Orca did not say \"$2\""
    orca_quiet
    echo "  [Return, window focused] Orca: $SAID"
}

echo "The window gets the focus, then Tab through the panel:"
# A desktop gives the new window the focus; Xvfb has no window manager.
xdotool windowfocus --sync "$wid"
orca_wait_said "Schliessen" 20 || fail "on the window's focus Orca did not say \"Schliessen\""
orca_quiet
echo "  [focus] Orca: $SAID"
# Orca's own words in German ("Druckknopf", Orca 48 "Knopf"), so that the
# checks for its German words below can fail.
case $SAID in *[Kk]nopf*) ;; *) fail "Orca does not speak German: \"$SAID\"" ;; esac
step Tab "Länge [ms]"
step Tab "Frequenz[Hz]"
numbers_only "the frequency field holding 932" 932
step Tab "Aushalten"
step Tab "Halbtöne" "Tab from \"Aushalten\" (\"Stop\" disabled) did not reach the mode list"
step Tab "Kammerton a1 [Hz]" "Tab on the mode list did not move on to \"Kammerton a1 [Hz]\""
step Tab "Lautstärke"
step Tab "links"
step Tab "rechts"
step Tab "Info"
step Tab "Kalvano"

echo "Into the table, through it and out of it:"
step Tab "14" "entering the table Orca did not name its current cell (\"14\")"
no_headers "entering the table"
case $SAID in
    *"Strg+Tab verlässt die Tabelle"*) ;;
    *) fail "entering the table Orca did not say how to leave it: \"$SAID\"" ;;
esac
# A cursor key plays the cell it leaves, then moves on: Orca names the cell
# reached.
step Down "15"
no_headers "Down"
case $SAID in *Strg+Tab*) fail "moving in the table Orca said again how to leave it: \"$SAID\"" ;; esac
numbers_only "Down to the second row" 15
step Right "29"
no_headers "Right"
numbers_only "Right" 29
step Tab "58" "Tab in the table did not move to the next cell"
numbers_only "Tab in the table" 58
step ctrl+Tab "Schliessen" "Ctrl+Tab did not leave the table for the next control"
step shift+Tab "58" "Shift+Tab from the first control did not come back into the table at its current cell"
no_headers "coming back into the table"
step ctrl+shift+Tab "Kalvano" "Ctrl+Shift+Tab did not leave the table for the previous control"

echo "Shift+Tab back through the panel:"
for want in Info rechts links Lautstärke "Kammerton a1 [Hz]" "Halbtöne" Aushalten "Frequenz[Hz]"; do
    step shift+Tab "$want" "Shift+Tab did not go back to \"$want\""
done

echo "The frequency field: too high a frequency, the box, the field again:"
step "ctrl+a 3 0 0 0 0 Return" "Frequenz zu hoch" "Return on 30000 did not bring \"Frequenz zu hoch\""
close_box "Frequenz zu hoch" "440"
numbers_only "the frequency field after the box" 440

echo "Info and Kalvano from the keyboard:"
for want in Aushalten "Halbtöne" "Kammerton a1 [Hz]" Lautstärke links rechts Info; do
    step Tab "$want"
done
xdotool key space
step Tab "Kalvano"
step Tab "Seite 1" "after Space on \"Info\" the help text's first page was not the next stop"
step shift+Tab "Kalvano"
step Return "Kalvano in daselbe Verzeichnis" "Return on \"Kalvano\" did not bring its message"
close_box "Kalvano's message" "Kalvano"

echo "The mode list, opened through Orca's flat review and its click:"
for want in Info rechts links Lautstärke "Kammerton a1 [Hz]" "Halbtöne"; do
    step shift+Tab "$want"
done
# The open list is a window of the program's beside its own, as tall as its
# five entries (a tool tip, the other such window, is one line high).
list_open() {
    local w
    for w in $(xdotool search --onlyvisible --class '^orvik$' 2>/dev/null | grep -vx "$wid"); do
        [ "$(x_client_size "$w" | cut -d' ' -f2)" -lt 60 ] || return 0
    done
    return 1
}
step KP_Subtract "Übersicht" "KP_Minus did not turn Orca's flat review on"
xdotool key KP_Divide
for _ in $(seq 1 50); do
    list_open && break
    sleep 0.1
done
if list_open; then
    echo "  [KP_Divide] the list is open"
    xdotool key Escape
elif grep -q "GenerateMouseEvent failed" "$work/orca.out" 2>/dev/null; then
    # Orca has the accessibility registry make its click, and says when the
    # registry did not answer: then no click reached the program, and what
    # it does with one cannot be told (seen once in a CI run, with the
    # registry also leaving the program's own key reports unanswered).
    echo "NOT JUDGED: Orca's click on the mode list was never made: the accessibility registry did not answer Orca's GenerateMouseEvent"
else
    fail "Orca's click (KP_Slash) on the mode list did not open it"
fi

# ORVIK_ORCA_KEEP=DIR keeps what Orca and speech-dispatcher wrote, to study.
[ -z "${ORVIK_ORCA_KEEP:-}" ] || cp -r "$work" "$ORVIK_ORCA_KEEP"
if [ "$failures" -gt 0 ]; then
    echo "program output:"
    sed 's/^/  | /' "$work/out.log"
    _orca_tell
    exit 1
fi
kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/out.log"; exit 1; }
echo "PASS"
