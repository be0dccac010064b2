#include "ui/window_fit.h"

#include <cmath>

namespace orvik {

int TallestClientHeight(const ScreenRoom& room) {
    int height = room.availableHeight - room.frameHeight;
    if (room.wayland) height -= WaylandPanelReserve + (room.frameHeight > 0 ? 0 : WaylandTitleReserve);
    // At a fractional scale the logical height rounds up to one device
    // pixel more than the screen has; one logical pixel less fits.
    if (room.devicePixelRatio != std::floor(room.devicePixelRatio)) height -= 1;
    return height;
}

}  // namespace orvik
