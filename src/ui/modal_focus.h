#pragma once
// Keeps the keyboard with an open message box. Where the window system
// knows the box as its window's modal dialog it never gives the window the
// keyboard while the box is open; Qt 6.4 on Wayland has no way to tell the
// compositor so, and GNOME 43 and KWin 5.27 hand the keyboard to the window
// on a click: Qt then drops every key as blocked, Return no longer closes
// the box and the program seems stuck. Whenever a window that the box
// blocks gets the keyboard, the box asks for it back.
#include <QObject>

class QWindow;

namespace orvik {

class ModalFocus final : public QObject {
public:
    ModalFocus();

private:
    void focusMoved(QWindow* window);
};

// The application-modal widget that `window` must give way to: the active
// modal widget, unless `window` is its own window or one it has opened
// (a pop-up, a tooltip). Null when nothing blocks it.
QWidget* BlockingModal(const QWindow* window);

}  // namespace orvik
