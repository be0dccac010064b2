#pragma once
// The program's message box: the toolkit's box with one OK button, owned by
// the window so that it stays above it, with a title bar that offers to
// close it only, and shows its title whole.
#include <QDialog>
#include <QMessageBox>
#include <memory>

namespace orvik {

enum class BoxFrame {
    // The title bar the desktop draws, or Qt's own where it honours the
    // box's window flags.
    Desktop,
    // A title bar of the box's own, in a frameless window: where Qt 6.4
    // draws its plain title bar (Wayland without the compositor's title
    // bars, as GNOME), which offers minimise and maximise whatever the
    // flags say and cuts a short box's title ("orv" of "orvik").
    OwnTitleBar,
};

// Which frame a box owned by `owner` gets: its own title bar where the
// owner wears Qt's plain one (30 pixels with 3-pixel borders).
BoxFrame FrameFor(const QWidget* owner);

// The box, ready to be executed; `text` is shown as given.
std::unique_ptr<QDialog> MakeMessageBox(QWidget* owner, const QString& title, const QString& text,
                                        QMessageBox::Icon icon, BoxFrame frame);

}  // namespace orvik
