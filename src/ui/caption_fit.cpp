#include "ui/caption_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace orvik {

namespace {

// What a line edit keeps clear on each side of its text, inside its contents
// and text margins (a constant of Qt's line edit, not a style metric).
constexpr int LineEditInnerMargin = 2;

// How far a line of text reaches from where it starts: its advance, or its
// ink where a glyph leans out beyond it.
int TextReach(const QFontMetrics& metrics, const QString& text) {
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

// A caption needs a pixel clear of the next control to read as its own.
bool EndsInRoom(const QWidget& w, int textEnd) { return textEnd < RoomEnd(w); }

bool LabelFits(const QLabel& label) {
    // The text starts inside the margin and the indent; Qt's default indent
    // (-1) indents only a framed label, and the panel's have no frame.
    const int start = label.x() + label.contentsRect().left() + label.margin() + std::max(label.indent(), 0);
    const int textEnd = start + TextReach(label.fontMetrics(), label.text());
    return EndsInRoom(label, textEnd);
}

bool CheckBoxFits(const QCheckBox& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    // The style draws the text left-aligned from the start of the contents,
    // after the indicator and its spacing.
    const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    return EndsInRoom(box, box.x() + contents.left() + TextReach(box.fontMetrics(), box.text()));
}

bool PushButtonFits(const QPushButton& button) {
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return TextReach(button.fontMetrics(), button.text()) + 2 * margin <= button.width();
}

bool ComboBoxFits(const QComboBox& box) {
    const QLineEdit* edit = box.lineEdit();
    if (!edit) return true;
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * LineEditInnerMargin;
    for (int i = 0; i < box.count(); ++i)
        if (TextReach(edit->fontMetrics(), box.itemText(i)) > room) return false;
    return true;
}

}  // namespace

int RoomEnd(const QWidget& w) {
    const QWidget* parent = w.parentWidget();
    if (!parent) return w.x() + w.width();
    int end = parent->width();
    const QRect own = w.geometry();
    for (const QWidget* s : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (s == &w || s->isWindow() || !s->isVisibleTo(parent) || s->x() <= own.x()) continue;
        if (s->geometry().bottom() < own.top() || s->geometry().top() > own.bottom()) continue;
        end = std::min(end, s->x());
    }
    return end;
}

bool CaptionFits(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) return LabelFits(*label);
    if (const auto* box = qobject_cast<const QCheckBox*>(&w)) return CheckBoxFits(*box);
    if (const auto* button = qobject_cast<const QPushButton*>(&w)) return PushButtonFits(*button);
    if (const auto* combo = qobject_cast<const QComboBox*>(&w)) return ComboBoxFits(*combo);
    return true;
}

}  // namespace orvik
