// The part of the test extension that GNOME Shell 43 and 48 share. Both
// read this file: 43's importer as a script (legacy/extension.js), 45 and
// later as a module (extension.js), so it has neither import nor export and
// hands its one function over through globalThis; what differs between the
// releases (how Main, Meta and the rest are reached) is passed in.
//
// orvikTestShell(deps) returns { enable(), disable() }. Enabled, it exports
// the object /org/orvik/TestShell with the interface org.orvik.TestShell on
// the shell's own session bus connection, so it is called at the bus name
// org.gnome.Shell. Its methods:
//   Windows() -> s   the windows, bottom of the stack first, as JSON (see
//                    windowInfo below)
//   State() -> s     the shell as a whole, as JSON (see state below)
//   Sync()           returns once the shell has been through two updates of
//                    its stage, so that input sent before has been handled
//   SetOverview(b)   shows or hides the overview
//   Quit()           ends the shell as a session's end does (gnome-shell 43
//                    crashes on SIGTERM)

globalThis.orvikTestShell = function (deps) {
    const {Gio, GLib, Meta, Main, Config} = deps;

    const iface = `<node>
  <interface name="org.orvik.TestShell">
    <method name="Windows"><arg type="s" direction="out" name="json"/></method>
    <method name="State"><arg type="s" direction="out" name="json"/></method>
    <method name="Sync"/>
    <method name="SetOverview"><arg type="b" direction="in" name="visible"/></method>
    <method name="Quit"/>
  </interface>
</node>`;

    const rect = r => [r.x, r.y, r.width, r.height];
    const enumName = (type, value) => Object.keys(type).find(k => type[k] === value) ?? String(value);

    // A function to run at the shell's next stage update: Meta.later_add on
    // 43, the compositor's laters from 44 on.
    function addLater(fn) {
        if (global.compositor?.get_laters)
            global.compositor.get_laters().add(Meta.LaterType.BEFORE_REDRAW, fn);
        else
            Meta.later_add(Meta.LaterType.BEFORE_REDRAW, fn);
        global.stage.queue_redraw();
    }

    function windows() {
        const list = global.get_window_actors().map(a => a.meta_window).filter(w => w);
        return global.display.sort_windows_by_stacking(list);
    }

    // One window: its id, title, app_id (the Wayland app_id, or the X11
    // class), the process, the frame (what the window manager places: for a
    // Wayland client with its own decorations, the window geometry it set,
    // title bar included, shadows not) and the buffer (all the client
    // draws, shadows included) as [x, y, width, height] in stage
    // coordinates, whether it has the keyboard focus, its type, the id of
    // the window it is transient for (a dialog's parent), whether it is a
    // modal dialog attached to it, and its place in the stack (0 = bottom).
    function windowInfo(w, stack, focus) {
        let pid = -1;
        try {
            pid = w.get_pid();
        } catch (e) {}
        const parent = w.get_transient_for();
        const ws = w.get_workspace();
        return {
            id: w.get_id(),
            title: w.get_title(),
            app_id: w.get_wm_class(),
            sandboxed_app_id: w.get_sandboxed_app_id(),
            pid,
            client: w.get_client_type() === Meta.WindowClientType.WAYLAND ? 'wayland' : 'x11',
            type: enumName(Meta.WindowType, w.get_window_type()),
            frame: rect(w.get_frame_rect()),
            buffer: rect(w.get_buffer_rect()),
            focus: w === focus,
            appears_focused: w.appears_focused,
            minimized: w.minimized,
            maximized: w.get_maximized ? w.get_maximized() !== 0 : w.is_maximized(),
            fullscreen: w.is_fullscreen(),
            above: w.is_above(),
            skip_taskbar: w.is_skip_taskbar(),
            hidden: w.is_hidden(),
            parent: parent ? parent.get_id() : null,
            attached: w.is_attached_dialog(),
            monitor: w.get_monitor(),
            workspace: ws ? ws.index() : -1,
            stack,
        };
    }

    function state() {
        const focus = global.display.focus_window;
        const [x, y, mods] = global.get_pointer();
        const monitor = global.display.get_primary_monitor();
        const workspace = global.workspace_manager.get_active_workspace();
        return {
            version: Config.PACKAGE_VERSION,
            starting_up: Main.layoutManager._startingUp,
            overview: Main.overview.visible,
            focus: focus ? focus.get_id() : null,
            focus_title: focus ? focus.get_title() : null,
            pointer: [x, y, mods],
            monitors: global.display.get_n_monitors(),
            monitor: rect(global.display.get_monitor_geometry(monitor)),
            scale: global.display.get_monitor_scale(monitor),
            work_area: rect(workspace.get_work_area_for_monitor(monitor)),
            stage: [global.stage.width, global.stage.height],
        };
    }

    const service = {
        Windows() {
            const focus = global.display.focus_window;
            return JSON.stringify(windows().map((w, i) => windowInfo(w, i, focus)));
        },
        State() {
            return JSON.stringify(state());
        },
        SyncAsync(params, invocation) {
            let rounds = 2;
            const round = () => addLater(() => {
                if (--rounds > 0)
                    round();
                else
                    invocation.return_value(null);
                return GLib.SOURCE_REMOVE;
            });
            round();
        },
        SetOverview(visible) {
            if (visible)
                Main.overview.show();
            else
                Main.overview.hide();
        },
        Quit() {
            GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
                global.context.terminate();
                return GLib.SOURCE_REMOVE;
            });
        },
    };

    let exported = null;
    return {
        enable() {
            exported = Gio.DBusExportedObject.wrapJSObject(iface, service);
            exported.export(Gio.DBus.session, '/org/orvik/TestShell');
        },
        disable() {
            exported?.unexport();
            exported = null;
        },
    };
};
