#include "ui/combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "ui/focus_keys.h"

namespace orvik {

namespace {

bool IsLeftButton(const QEvent& event) {
    const QEvent::Type type = event.type();
    return (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) &&
           static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
}

}  // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    view()->installEventFilter(this);
    // Picking an entry, even the one already shown, is a choice of the user.
    connect(this, &QComboBox::textActivated, this, &TComboBox::userChanged);
    // Keys never reach the edit field, but the mouse can still change its
    // text (paste, drop); that too is the user's change.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::userChanged);
}

QString TComboBox::Text() const { return lineEdit() ? lineEdit()->text() : currentText(); }

void TComboBox::SetText(const QString& text) {
    // Neither textActivated nor textEdited is emitted for changes by code.
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    const bool ours = watched == this || (lineEdit() && watched == lineEdit()) || watched == view();
    if (ours && event->type() == QEvent::ShortcutOverride) {
        // Qt asks first whether a key is the focus widget's own. The open
        // list answers that itself for Return and Enter (and on Qt 6.8 for
        // F4 and Alt+Down) by closing and choosing its highlighted entry;
        // claimed here, every key comes on as a key press like any other.
        event->accept();
        return true;
    }
    if (ours && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A key in the open list closes it, as losing the focus would.
        if (watched == view()) hidePopup();
        if (const FocusStep step = TabStep(*key); step != FocusStep::None) {
            // Focus navigation, as anywhere in the window: no key for the
            // handler, and the Shift of a Shift+Tab was none either.
            shiftHeld_ = false;
            focusNextPrevChild(step == FocusStep::Next);
            return true;
        }
        if (key->key() == Qt::Key_Shift) {
            // Reported at once, it would send the focus away before the Tab
            // of a Shift+Tab arrives, and the box could never be left backwards.
            shiftHeld_ = true;
            return true;
        }
        reportHeldShift();
        emit keyDown();
        return true;
    }
    if (ours && event->type() == QEvent::KeyRelease && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Shift &&
        shiftHeld_) {
        reportHeldShift();  // Shift alone: a key like any other
        return true;
    }
    if (watched == this && event->type() == QEvent::FocusOut) shiftHeld_ = false;
    if (watched == lineEdit() && IsLeftButton(*event)) {
        // No key reaches the edit field, so a caret placed there had no use:
        // a click on the field opens the list, as one on the arrow does. The
        // list is then open to whoever can point at the field, but not at its
        // narrow arrow: a screen reader's click on the box lands in the field.
        // Opened on the release, which an open list would take as a click
        // beside it and close again.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonRelease && lineEdit()->rect().contains(mouse->position().toPoint()))
            showPopup();
        return true;
    }
    if (ours && event->type() == QEvent::InputMethod) return true;  // no composed text either
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::reportHeldShift() {
    if (!shiftHeld_) return;
    shiftHeld_ = false;
    emit keyDown();
}

}  // namespace orvik
