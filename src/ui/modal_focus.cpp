#include "ui/modal_focus.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orvik {

QWidget* BlockingModal(const QWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !window) return nullptr;
    const QWindow* modalWindow = modal->windowHandle();
    for (const QWindow* w = window; w; w = w->transientParent()) {
        if (w == modalWindow) return nullptr;
    }
    // A window the box was opened from is blocked; so is any other of ours.
    return modal;
}

ModalFocus::ModalFocus() { connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalFocus::focusMoved); }

void ModalFocus::focusMoved(QWindow* window) {
    QPointer<QWidget> modal = BlockingModal(window);
    if (!modal) return;
    // From the event loop, once the window system's activation has been
    // handled in full; the box may have closed by then.
    QTimer::singleShot(0, modal, [modal] {
        if (!modal || !modal->isVisible() || modal != QApplication::activeModalWidget()) return;
        modal->raise();
        modal->activateWindow();
    });
}

}  // namespace orvik
