// The test extension's entry on GNOME Shell 43 (and 44), which reads an
// extension as a script with imports.*; gnome.sh installs this file as
// extension.js there. The work is done in service.js.
/* exported init */
const {Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;
const Me = imports.misc.extensionUtils.getCurrentExtension();

class OrvikTestExtension {
    enable() {
        // Read for its effect: service.js sets globalThis.orvikTestShell.
        void Me.imports.service;
        this._service = globalThis.orvikTestShell({Gio, GLib, Meta, Main, Config});
        this._service.enable();
    }

    disable() {
        this._service?.disable();
        this._service = null;
    }
}

function init() {
    return new OrvikTestExtension();
}
