#include "ui/label.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/accessibility.h"
#include "ui/colour.h"

namespace orvik {

TLabel::TLabel(QWidget* parent, Kind kind) : QLabel(parent), kind_(kind) {
    // Reached by the keyboard only: a click acts as it always did and leaves
    // the focus where it was.
    if (ActsOnClick()) setFocusPolicy(Qt::TabFocus);
    InstallAccessibleInterfaces();
}

void TLabel::SetBackgroundColour(uint32_t colourNumber) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ColourFromNumber(colourNumber));
    // A colour of our own underneath takes our own text colour on top: a dark
    // theme's light text on these light backgrounds could hardly be read.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
}

bool TLabel::event(QEvent* event) {
    const bool click = click_.Completes(event, rect());
    const bool handled = QLabel::event(event);
    if (click) emit clicked();
    return handled;
}

void TLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!ActsOnClick() || !press) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down presses once, as a button does.
    if (!event->isAutoRepeat()) emit clicked();
}

void TLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    // The frame keeps to the label's edge; inside, the label looks as ever
    // (some styles fill the whole frame with a tint).
    const QRect inner = rect().adjusted(FocusFrameWidth, FocusFrameWidth, -FocusFrameWidth, -FocusFrameWidth);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(inner)));
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Only the keyboard brings the focus here, so the frame always shows;
    // some styles draw it only right after a key has moved the focus.
    option.state |= QStyle::State_KeyboardFocusChange;
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace orvik
