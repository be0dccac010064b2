#include "ui/focus_keys.h"

#include <QKeyEvent>

namespace orvik {

namespace {

FocusStep Direction(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backtab) return FocusStep::Previous;
    if (event.key() != Qt::Key_Tab) return FocusStep::None;
    return event.modifiers().testFlag(Qt::ShiftModifier) ? FocusStep::Previous : FocusStep::Next;
}

}  // namespace

FocusStep TabStep(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return FocusStep::None;
    return Direction(event);
}

FocusStep ControlTabStep(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier)) return FocusStep::None;
    return Direction(event);
}

}  // namespace orvik
