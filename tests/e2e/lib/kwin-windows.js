// What KWin knows of its monitors and windows, for tests/e2e/lib/kwin.sh,
// which loads a copy of this script per question with @QUERY@ replaced by
// a number of its own and reads the answer from KWin's log (print() goes
// there): lines of "orvik-query N WHAT ...", from "begin" to "end", with
// "error WHY" among them when the script failed.
// desktop_windows passes on the "window" lines; the "client" lines, the
// program's part of each frame, are for checks of the library itself.
//
// KWin 5 calls windows clients (workspace.clientList, activeClient); KWin 6
// calls them windows. clientArea takes the active screen and the current
// desktop in both, as a number in 5 and as an object in 6.
(function () {
    var say = function (line) {
        print("orvik-query @QUERY@ " + line);
    };
    var rect = function (r) {
        return [r.x, r.y, r.width, r.height].map(Math.round).join(" ");
    };

    var report = function () {
        var windows = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
        var active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
        var screens = workspace.screens !== undefined ? workspace.screens.length : workspace.numScreens;
        var screen = workspace.activeScreen, desktop = workspace.currentDesktop;
        say("screens " + screens);
        say("monitor " + rect(workspace.clientArea(KWin.ScreenArea, screen, desktop)));
        say("workarea " + rect(workspace.clientArea(KWin.MaximizeArea, screen, desktop)));
        for (var i = 0; i < windows.length; i++) {
            var w = windows[i];
            // An open menu or list (an xdg_popup), for desktop_popups.
            if (w.popupWindow && !w.deleted) say("popup " + rect(w.frameGeometry));
            // Only what a user sees as a window: no panels, notifications,
            // menus or KWin's own overlays, nothing closed or minimised.
            if (w.deleted || w.minimized || w.specialWindow || w.popupWindow || w.outline) continue;
            if (!(w.normalWindow || w.dialog || w.utility) || w.managed === false) continue;
            // KWin tells windows of the same title apart by a " <2>" of its own.
            var title = String(w.caption).replace(/ <[0-9]+>$/, "").replace(/[\t\n]/g, " ");
            var focus = active && String(w.internalId) === String(active.internalId);
            // The frame: KWin's title bar and border included, no shadow.
            say("window " + title + "\t" + rect(w.frameGeometry) + "\t" + (focus ? "focus" : "-"));
            // The program's own surface (KWin 5: bufferGeometry).
            say("client " + title + "\t" + rect(w.clientGeometry || w.bufferGeometry));
        }
    };

    say("begin");
    try {
        report();
    } catch (e) {
        // Said, rather than leaving the question without an end.
        say("error " + e);
    }
    say("end");
})();
