#!/usr/bin/python3
"""A person's keyboard and pointer on a headless GNOME Shell, and its eyes.

Started by tests/e2e/lib/gnome.sh for the whole test (its standard input
and output are FIFOs), with the address of the shell's session bus as its
one argument:

    gnome_input.py unix:path=/.../bus

It opens a remote desktop session of mutter (org.gnome.Mutter.RemoteDesktop)
and a screen cast session tied to it that records the monitor: mutter takes
absolute pointer positions only in the coordinates of a stream of such a
session. Both sessions live as long as this process keeps its connection to
the bus, so it stays for the whole test and takes commands from standard
input, one a line, answering each with one line: "ok", "ok VALUE" or
"error: WHY" (or "lines N" and N lines). Once set up it says "ready"; if it
cannot, "error: WHY" and it exits 1. The end of its input ends it, and so
does the end of the process that started it.

It also owns the bus name org.freedesktop.impl.portal.desktop.gnome, as the
desktop's portal does: GNOME Shell takes screenshots only for that name (or
a few others).

Input lines are steps, several to a line, carried out in order:
    move X Y            the pointer to X Y of the stage (the monitor, at 0 0)
    press [BUTTON]      BUTTON: left (the default), middle or right
    release [BUTTON]
    click [BUTTON]      press and release
    keydown KEY         KEY: a keysym name (Return, Down, a, ISO_Left_Tab),
    keyup KEY           or MOD+...+KEY (ctrl+a, shift+Tab); MOD is shift,
    key KEY             ctrl, alt, altgr, super (or logo, win) or a keysym
    type TEXT           the rest of the line, character by character
    sleep MS
Once all are sent, the line is answered after the shell has handled them
(see Sync in gnome-extension/service.js); a move is answered only once the
shell's pointer is there, and a press or release once the shell has the
button down or up.

Other lines, each alone:
    windows             ok JSON: the windows, bottom of the stack first
    list                the windows a person sees as such (normal ones,
                        dialogs and utility windows, none minimised), top of
                        the stack first, a line each: TITLE<TAB>X Y W H<TAB>
                        focus or -, X Y W H being the frame; answered as
                        "lines N" and then the N lines
    workarea            ok X Y W H: the work area of the primary monitor
    monitor             ok X Y W H: the primary monitor
    keyboard            makes sure the shell has a keyboard and keys arrive
                        (see Desktop.keyboard); ok N, N being the number of
                        Escapes it took
    screenshot FILE     a PNG of the whole stage
    quit                ends GNOME Shell (as at the end of a session)
"""

import ctypes
import json
import os
import sys
import threading
import time

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SHELL = "org.gnome.Shell"
TEST_PATH = "/org/orvik/TestShell"
TEST_IFACE = "org.orvik.TestShell"
RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"
PORTAL_NAME = "org.freedesktop.impl.portal.desktop.gnome"

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
# The shell's pointer reports the buttons held as Clutter's BUTTON1..5_MASK.
BUTTONS_HELD = 0x1F00
# The windows that "list" names: what a person sees as a window.
SEEN_TYPES = ("NORMAL", "DIALOG", "MODAL_DIALOG", "UTILITY")
MODIFIERS = {
    "shift": "Shift_L",
    "ctrl": "Control_L",
    "control": "Control_L",
    "alt": "Alt_L",
    "altgr": "ISO_Level3_Shift",
    "super": "Super_L",
    "logo": "Super_L",
    "win": "Super_L",
    "capslock": "Caps_Lock",
}


class Failure(Exception):
    pass


# Keysyms by name and by character, from libxkbcommon (mutter's own).
_xkb = ctypes.CDLL("libxkbcommon.so.0")
_xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
_xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
_xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32
_xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]


def keysym(name):
    name = MODIFIERS.get(name.lower(), name)
    sym = _xkb.xkb_keysym_from_name(name.encode(), 0)
    if sym == 0:
        sym = _xkb.xkb_keysym_from_name(name.encode(), 1)  # case-insensitive
    if sym == 0:
        raise Failure("no keysym is called %r" % name)
    return sym


def char_keysym(char):
    sym = _xkb.xkb_utf32_to_keysym(ord(char))
    if sym == 0:
        raise Failure("no keysym for %r" % char)
    return sym



class Desktop:
    def __init__(self, address):
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.closed = None
        self.stream_node = None
        self.rd_session = self.stream = None
        self.held = {}

    def call(self, dest, path, iface, method, args=None, reply=None, timeout=10000):
        try:
            result = self.bus.call_sync(dest, path, iface, method, args, reply, Gio.DBusCallFlags.NONE, timeout, None)
        except GLib.Error as e:
            raise Failure("%s.%s: %s" % (iface, method, e.message)) from None
        return result.unpack() if result is not None else ()

    def test(self, method, args=None, reply=None):
        return self.call(SHELL, TEST_PATH, TEST_IFACE, method, args, reply)

    def rd(self, method, fmt=None, *values):
        if self.closed:
            raise Failure(self.closed)
        args = GLib.Variant(fmt, values) if fmt else None
        self.call(RD, self.rd_session, RD + ".Session", method, args)

    def pump(self):
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)

    # ---- set-up ----

    def own_portal_name(self):
        (reply,) = self.call(
            "org.freedesktop.DBus",
            "/org/freedesktop/DBus",
            "org.freedesktop.DBus",
            "RequestName",
            GLib.Variant("(su)", (PORTAL_NAME, 4)),  # DO_NOT_QUEUE
            GLib.VariantType("(u)"),
        )
        if reply not in (1, 4):  # primary owner, or already
            raise Failure("could not own %s (RequestName answered %d)" % (PORTAL_NAME, reply))

    def start_sessions(self):
        (self.rd_session,) = self.call(RD, "/org/gnome/Mutter/RemoteDesktop", RD, "CreateSession")
        (session_id,) = self.call(
            RD,
            self.rd_session,
            "org.freedesktop.DBus.Properties",
            "Get",
            GLib.Variant("(ss)", (RD + ".Session", "SessionId")),
        )
        (sc_session,) = self.call(
            SC,
            "/org/gnome/Mutter/ScreenCast",
            SC,
            "CreateSession",
            GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
        )
        # The primary monitor ("" for its connector).
        (self.stream,) = self.call(
            SC, sc_session, SC + ".Session", "RecordMonitor", GLib.Variant("(sa{sv})", ("", {}))
        )

        def on_closed(*_):
            self.closed = "mutter closed the remote desktop session"

        def on_stream(_conn, _sender, _path, _iface, _signal, params):
            (self.stream_node,) = params.unpack()

        self.bus.signal_subscribe(
            RD, RD + ".Session", "Closed", self.rd_session, None, Gio.DBusSignalFlags.NONE, on_closed
        )
        self.bus.signal_subscribe(
            SC, SC + ".Stream", "PipeWireStreamAdded", self.stream, None, Gio.DBusSignalFlags.NONE, on_stream
        )
        self.rd("Start")
        # Starting the session starts the stream in PipeWire; until it is
        # there, mutter has nowhere to map absolute positions to.
        deadline = time.monotonic() + 10
        while self.stream_node is None and not self.closed:
            if time.monotonic() > deadline:
                raise Failure("the screen cast stream never reached PipeWire (is PipeWire running for the shell?)")
            GLib.MainContext.default().iteration(False)
            time.sleep(0.01)
        if self.closed:
            raise Failure(self.closed)

    # ---- what the shell knows ----

    def state(self):
        (text,) = self.test("State", None, GLib.VariantType("(s)"))
        return json.loads(text)

    def sync(self):
        self.test("Sync")

    def await_pointer(self, check, what, resend=None):
        deadline = time.monotonic() + 5
        next_send = time.monotonic() + 0.5
        while True:
            pointer = self.state()["pointer"]
            if check(pointer):
                return
            now = time.monotonic()
            if now > deadline:
                raise Failure("%s: the shell's pointer is at %r" % (what, pointer))
            if resend and now > next_send:
                resend()
                next_send = now + 0.5
            time.sleep(0.01)

    def listed(self):
        (text,) = self.test("Windows", None, GLib.VariantType("(s)"))
        lines = []
        for w in reversed(json.loads(text)):
            if w["minimized"] or w["type"] not in SEEN_TYPES:
                continue
            title = (w["title"] or "").replace("\t", " ").replace("\n", " ")
            lines.append("%s\t%d %d %d %d\t%s" % ((title,) + tuple(w["frame"]) + ("focus" if w["focus"] else "-",)))
        return lines

    # ---- input ----

    def move(self, x, y):
        def send():
            self.rd("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

        send()
        # A first motion may come before the shell has made the pointer.
        self.await_pointer(lambda p: (round(p[0]), round(p[1])) == (x, y), "move %d %d" % (x, y), send)

    def button(self, name, down):
        """Presses or releases a button, and waits until the shell's pointer
        has a button more held, or the one pressed before let go: which of
        Clutter's BUTTON masks a button sets differs between mutter's
        releases, so the mask is learnt at the press."""
        before = self.state()["pointer"][2] & BUTTONS_HELD
        self.rd("NotifyPointerButton", "(ib)", BUTTONS[name], down)
        what = "%s %s" % ("press" if down else "release", name)
        if down:
            self.await_pointer(lambda p: p[2] & BUTTONS_HELD & ~before, what)
            self.held[name] = (self.state()["pointer"][2] & BUTTONS_HELD) & ~before
        else:
            mask = self.held.pop(name, 0)
            self.await_pointer(lambda p: not p[2] & mask, what)

    def key(self, sym, down):
        self.rd("NotifyKeyboardKeysym", "(ub)", sym, down)

    def key_combo(self, chord, down=True, up=True):
        # "+" alone is the plus key, not a chord of nothing.
        names = chord.split("+") if len(chord) > 1 else [chord]
        syms = [keysym(name) for name in names]
        if down:
            for sym in syms:
                self.key(sym, True)
        if up:
            for sym in reversed(syms):
                self.key(sym, False)

    def type_text(self, text):
        for char in text:
            sym = char_keysym(char)
            self.key(sym, True)
            self.key(sym, False)

    def steps(self, words, line):
        i = 0

        def arg():
            nonlocal i
            if i >= len(words):
                raise Failure("'%s' wants an argument" % words[i - 1])
            i += 1
            return words[i - 1]

        def button_arg():
            nonlocal i
            if i < len(words) and words[i] in BUTTONS:
                i += 1
                return words[i - 1]
            return "left"

        while i < len(words):
            word = arg()
            if word == "move":
                x, y = int(arg()), int(arg())
                self.move(x, y)
            elif word in ("press", "release"):
                self.button(button_arg(), word == "press")
            elif word == "click":
                name = button_arg()
                self.button(name, True)
                self.button(name, False)
            elif word == "keydown":
                self.key_combo(arg(), up=False)
            elif word == "keyup":
                self.key_combo(arg(), down=False)
            elif word == "key":
                self.key_combo(arg())
            elif word == "type":
                # The rest of the line as it was written, spaces included.
                self.type_text(line[_type_offset(line, words, i - 1) :])
                i = len(words)
            elif word == "sleep":
                time.sleep(int(arg()) / 1000)
            elif word == "sync":
                pass
            else:
                raise Failure("unknown step '%s'" % word)
        self.sync()

    def keyboard(self):
        """The seat gets its keyboard with the first key sent, and that key
        is lost; so Escape is pressed in the overview until the overview
        closes, which shows that keys arrive."""
        if not self.state()["overview"]:
            self.test("SetOverview", GLib.Variant("(b)", (True,)))
            deadline = time.monotonic() + 10
            while not self.state()["overview"]:
                if time.monotonic() > deadline:
                    raise Failure("the overview did not open")
                time.sleep(0.05)
        for tries in range(1, 11):
            self.key_combo("Escape")
            self.sync()
            deadline = time.monotonic() + 1
            while time.monotonic() < deadline:
                if not self.state()["overview"]:
                    return tries
                time.sleep(0.02)
        raise Failure("ten Escapes did not close the overview: keys do not arrive")

    # ---- eyes ----

    def screenshot(self, path):
        ok, _ = self.call(
            SHELL,
            "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot",
            "Screenshot",
            GLib.Variant("(bbs)", (False, False, os.path.abspath(path))),
        )
        if not ok:
            raise Failure("GNOME Shell took no screenshot")

    # ---- commands ----

    def command(self, line):
        words = line.split()
        if not words:
            return ""
        head = words[0]
        if head == "windows":
            (text,) = self.test("Windows", None, GLib.VariantType("(s)"))
            return text
        if head == "list":
            return self.listed()
        if head == "workarea":
            return "%d %d %d %d" % tuple(self.state()["work_area"])
        if head == "monitor":
            return "%d %d %d %d" % tuple(self.state()["monitor"])
        if head == "keyboard":
            return str(self.keyboard())
        if head == "screenshot" and len(words) >= 2:
            self.screenshot(line.split(None, 1)[1])
            return ""
        if head == "quit":
            self.test("Quit")
            return ""
        self.steps(words, line)
        return ""


def _type_offset(line, words, index):
    """Where in LINE the text after the INDEXth word ("type") starts."""
    pos = 0
    for n, word in enumerate(words):
        pos = line.index(word, pos)
        if n == index:
            return min(pos + len(word) + 1, len(line))
        pos += len(word)
    return len(line)


def watch_parent():
    """Ends this process once the test that started it is gone (killed
    outright, so that it could not close this one's input, which other
    processes it started may still hold open)."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    if len(sys.argv) != 2:
        print("usage: gnome_input.py BUS_ADDRESS", file=sys.stderr)
        return 2
    threading.Thread(target=watch_parent, daemon=True).start()
    try:
        desktop = Desktop(sys.argv[1])
        desktop.own_portal_name()
        desktop.start_sessions()
    except (Failure, GLib.Error) as e:
        print("error: %s" % (e.message if isinstance(e, GLib.Error) else e), flush=True)
        return 1
    print("ready", flush=True)
    for line in sys.stdin:
        line = line.rstrip("\n")
        desktop.pump()
        try:
            value = desktop.command(line)
            if isinstance(value, list):
                print("\n".join(["lines %d" % len(value)] + value), flush=True)
            else:
                print(("ok " + value) if value else "ok", flush=True)
        except (Failure, ValueError, KeyError) as e:
            print("error: %s" % e, flush=True)
        except GLib.Error as e:
            print("error: %s" % e.message, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
