#pragma once
// How tall the window's client area may be so that the whole window, its
// title bar included, stays on the screen.

namespace orvik {

struct ScreenRoom {
    // The screen's available height, as the platform reports it. On X11 the
    // desktop's panels are taken off; on Wayland it is the whole output.
    int availableHeight = 0;
    // What the frame adds above and below the client area, as Qt knows it:
    // the window manager's frame on X11, the title bar Qt draws itself on
    // Wayland, 0 where the compositor draws it or the window is not shown.
    int frameHeight = 0;
    bool wayland = false;
    double devicePixelRatio = 1.0;
};

// On Wayland a program learns neither the panels a desktop keeps (GNOME's
// top bar is 32 px, Plasma's panel 44 px, floating 52) nor the height of a
// title bar the compositor draws (Breeze 37 px with its border, sway 25):
// room is left for both, for the title bar only where Qt draws none.
constexpr int WaylandPanelReserve = 56;
constexpr int WaylandTitleReserve = 40;

int TallestClientHeight(const ScreenRoom& room);

}  // namespace orvik
