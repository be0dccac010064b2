#!/usr/bin/env bash
# The real program as a screen reader meets it: under a private X server,
# with a private session bus and accessibility bus (at-spi-bus-launcher and
# the registry, as a desktop runs them for Orca), accessibility_check.py
# reads the tree through AT-SPI and checks every control's name and role, the
# press actions of "Info" and "Kalvano", the focus the table's cells get as
# the cursor moves, and the page "Info" shows.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/x.sh"
source "$here/lib/a11y.sh"
a11y_require
x_begin
a11y_begin

# 100 ms tones, so moving through the table is quick.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_start_orvik "$build" 100 ""

if ! "$A11Y_PYTHON" "$here/accessibility_check.py"; then
    echo "program output:"; sed 's/^/  | /' "$work/out.log"
    exit 1
fi
kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/out.log"; exit 1; }
echo "PASS"
