#pragma once
#include <QWidget>

namespace orvik {

// Where the next control to the right of `w` begins: the nearest sibling that
// starts right of w's left edge and shares some of its height, else the right
// edge of w's parent.
int RoomEnd(const QWidget& w);

// Whether w's caption shows whole in its place: a label's or check box's text
// ends before the next control on its row, a push button's text fits inside
// its frame, and every entry of a combo box fits its edit field without
// scrolling. Other widgets have no caption and always fit.
bool CaptionFits(const QWidget& w);

}  // namespace orvik
