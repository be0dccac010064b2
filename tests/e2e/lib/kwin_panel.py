#!/usr/bin/python3
"""A stand-in for Plasma's panel under KWin: a strip of the given height
across the bottom of the monitor on the layer shell, keeping that much of
the screen from windows, as Plasma's panel (44 px by default) does.

    kwin_panel.py HEIGHT

Says "mapped" once it is on screen, and stays until it is ended.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GtkLayerShell", "0.1")
from gi.repository import Gtk, GtkLayerShell  # noqa: E402

panel = Gtk.Window(title="")
panel.set_size_request(-1, int(sys.argv[1]))
GtkLayerShell.init_for_window(panel)
GtkLayerShell.set_layer(panel, GtkLayerShell.Layer.TOP)
for edge in (GtkLayerShell.Edge.LEFT, GtkLayerShell.Edge.RIGHT, GtkLayerShell.Edge.BOTTOM):
    GtkLayerShell.set_anchor(panel, edge, True)
GtkLayerShell.auto_exclusive_zone_enable(panel)
panel.connect("map-event", lambda *_: print("mapped", flush=True))
panel.show_all()
Gtk.main()
