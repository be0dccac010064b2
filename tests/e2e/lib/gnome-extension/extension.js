// The test extension's entry on GNOME Shell 45 and later, where an extension
// is an ES module; GNOME 43 reads legacy/extension.js instead (gnome.sh
// installs the one that fits). The work is done in service.js.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as Config from 'resource:///org/gnome/shell/misc/config.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import './service.js';

export default class OrvikTestExtension extends Extension {
    enable() {
        this._service = globalThis.orvikTestShell({Gio, GLib, Meta, Main, Config});
        this._service.enable();
    }

    disable() {
        this._service?.disable();
        this._service = null;
    }
}
