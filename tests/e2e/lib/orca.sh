# shellcheck shell=bash
# The Orca screen reader as a blind user runs it, in German, for an
# end-to-end test: Orca with preferences of its own in the sandbox, talking
# to a private speech-dispatcher whose only output module writes each text
# it is given into a file instead of speaking it. Source after x.sh and
# a11y.sh; call orca_begin once the accessibility bus runs. Nothing of the
# user's is read or written: Orca's preferences, speech-dispatcher's
# configuration and socket, and the compiled German locale all live in $work.
#
# What Orca said is read from its debug log, where it notes each text it
# hands to speech-dispatcher ("SPEECH OUTPUT"). The file speech-dispatcher's
# module writes shows that the texts arrive there; it is not the transcript,
# since speech-dispatcher 0.12 (Debian 13) now and then leaves out one of
# several texts that Orca hands over within a millisecond.
#
# orca_press KEYS WANT  presses KEYS (xdotool's names), waits until Orca has
# said WANT and fallen quiet, and leaves what it said in $SAID.

# Skips the test unless Orca and speech-dispatcher are installed.
orca_require() {
    local missing=()
    command -v orca >/dev/null || missing+=(orca)
    command -v speech-dispatcher >/dev/null || missing+=(speech-dispatcher)
    [ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || missing+=("speech-dispatcher's generic module")
    command -v localedef >/dev/null && [ -d /usr/share/i18n/locales ] || missing+=("locales (localedef)")
    [ ${#missing[@]} -eq 0 ] || skip "not installed: ${missing[*]} (make test installs them)"
}

# A German locale compiled into $work and used from there (LOCPATH), so that
# Orca, the accessibility library's role names and the program speak German
# whether or not the system has generated de_DE.
orca_german_locale() {
    mkdir -p "$work/locale"
    if ! localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >"$work/localedef.log" 2>&1; then
        # localedef warns, and exits 1, about things that do not stop the
        # locale from working; it failed only when the locale is missing.
        [ -e "$work/locale/de_DE.UTF-8/LC_MESSAGES" ] || { echo "FAIL: localedef could not make de_DE.UTF-8"; cat "$work/localedef.log"; exit 1; }
    fi
    export LOCPATH="$work/locale"
    # Bash itself cannot load a locale from LOCPATH and would warn; the
    # programs it starts can.
    { export LANG=de_DE.UTF-8 LANGUAGE=de LC_ALL=de_DE.UTF-8; } 2>/dev/null
}

ORCA_SPOKEN=''
_ORCA_PIDS=()
_ORCA_READ=0
_ORCA_SILENT=0

# Starts speech-dispatcher and Orca; Orca's debug log is $work/orca.debug.
# Orca's preferences: speech on, key echo off (every key would be spoken
# before what it leads to), and a table cell read alone rather than with its
# whole row, so that each step says what the step reached.
orca_begin() {
    local sd=$work/speechd
    sandbox_on_exit _orca_end
    ORCA_SPOKEN=$work/spoken.txt
    : >"$ORCA_SPOKEN"
    mkdir -p "$sd/modules"
    # The generic module runs a command per text; its ALSA output, which it
    # opens although the command plays nothing, goes to ALSA's null device.
    cat >"$sd/speechd.conf" <<EOF
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
LanguageDefaultModule "de" "record"
DefaultLanguage "de"
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 3
LogDir "$work"
EOF
    cat >"$sd/modules/record.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$ORCA_SPOKEN"
GenericLanguage "de" "de" "utf-8"
AddVoice "de" "MALE1" "record"
EOF
    speech-dispatcher --run-single --timeout 0 --config-dir "$sd" --socket-path "$work/speechd.sock" \
        --pid-file "$work/speechd.pid" --log-dir "$work" >"$work/speechd.out" 2>&1 &
    _ORCA_PIDS+=("$!")
    export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
    for _ in $(seq 1 100); do
        [ -S "$work/speechd.sock" ] && break
        sleep 0.05
    done
    if [ ! -S "$work/speechd.sock" ]; then
        echo "FAIL: speech-dispatcher did not start"
        cat "$work/speechd.out" "$work/speech-dispatcher.log" 2>/dev/null
        exit 1
    fi

    mkdir -p "$work/orca"
    # The same preferences for the whole and for the profile Orca starts in.
    local prefs='"enableSpeech": true, "speechServerFactory": "speechdispatcherfactory", "enableKeyEcho": false,
        "readFullRowInGUITable": false, "enableBraille": false, "enableTutorialMessages": false'
    printf '{"general": {%s},\n "profiles": {"default": {"profile": ["Default", "default"], %s}},\n %s}\n' \
        "$prefs" "$prefs" '"pronunciations": {}, "keybindings": {}' >"$work/orca/user-settings.conf"
    # Orca runs this file of its user's when it starts: its debug log is
    # then written line by line, so a step reads what Orca said at once
    # rather than when Python's buffer fills.
    cat >"$work/orca/orca-customizations.py" <<'EOF'
import orca.debug

if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
    orca --user-prefs "$work/orca" --debug-file="$work/orca.debug" >"$work/orca.out" 2>&1 &
    _ORCA_PIDS+=("$!")
    # Orca greets the user once it listens to the desktop, and the greeting
    # reaches speech-dispatcher's module.
    local deadline=$((SECONDS + 60))
    until [ -s "$ORCA_SPOKEN" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
    if [ ! -s "$ORCA_SPOKEN" ]; then
        echo "FAIL: within 60 s of its start, nothing Orca said reached speech-dispatcher"
        _orca_tell
        exit 1
    fi
    orca_quiet
}

# Every text Orca has said, one a line, from its debug log (Orca 43 writes
# "SPEECH OUTPUT: 'text'{...}", or "[{...}]" after a text of flat review;
# Orca 48 puts a blank before the brace).
orca_transcript() {
    { grep -a ' - SPEECH OUTPUT: ' "$work/orca.debug" 2>/dev/null || true; } |
        sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *[[{].*/\1/p"
}

# What Orca has said since the last step, on one line.
_orca_new() { orca_transcript | tail -n +"$((_ORCA_READ + 1))" | tr '\n' ' ' | sed 's/  */ /g; s/^ //; s/ $//'; }
_orca_count() { orca_transcript | wc -l; }

# orca_wait_said WANT SECONDS: until Orca has said WANT (any text when empty)
# since the last step, at most SECONDS.
orca_wait_said() {
    local want=$1 limit=$2 deadline
    deadline=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ -n "$want" ]; then
            _orca_new | grep -qF -- "$want" && return 0
        else
            [ "$(_orca_count)" -gt "$_ORCA_READ" ] && return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits until Orca has said nothing for 1.5 s (flat review takes a second
# to gather a window's objects before it speaks), and starts a new step.
orca_quiet() {
    local count last=-1 still=0
    while [ "$still" -lt 15 ]; do
        count=$(_orca_count)
        if [ "$count" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last=$count
        sleep 0.1
    done
    SAID=$(_orca_new)
    _ORCA_READ=$last
}

# orca_press KEYS WANT: presses the keys, one after the other, and waits up to
# 20 s for Orca to say WANT, then for quiet. What Orca said is in $SAID; the
# step fails when WANT was not said.
orca_press() {
    local keys=$1 want=$2 said=0
    # shellcheck disable=SC2086
    xdotool key --delay 100 $keys
    orca_wait_said "$want" 20 && said=1
    orca_quiet
    echo "  [$keys] Orca: $SAID"
    [ "$said" = 1 ] && _ORCA_SILENT=0 && return 0
    # Orca that stops speaking altogether (ended, or lost the program) would
    # otherwise cost every remaining step its whole wait.
    if [ -z "$SAID" ]; then
        _ORCA_SILENT=$((_ORCA_SILENT + 1))
        if [ "$_ORCA_SILENT" -ge 3 ]; then
            echo "FAIL: Orca said nothing for three steps in a row; giving up"
            _orca_tell
            exit 1
        fi
    fi
    return 1
}

# Prints the end of Orca's and speech-dispatcher's output, for a failure.
_orca_tell() {
    echo "Orca's output:"
    tail -n 20 "$work/orca.out" 2>/dev/null | sed 's/^/  | /'
    echo "speech-dispatcher's log:"
    tail -n 20 "$work/speech-dispatcher.log" 2>/dev/null | sed 's/^/  | /'
}

# Orca, then speech-dispatcher. Orca may hang in its own shutdown once the
# buses it talks to are gone.
_orca_end() {
    local i
    for ((i = ${#_ORCA_PIDS[@]} - 1; i >= 0; i--)); do end_child_within "${_ORCA_PIDS[$i]}" 5; done
    _ORCA_PIDS=()
}
