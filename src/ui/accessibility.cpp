#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextLayout>

#include <algorithm>

#include "ui/edit.h"
#include "ui/label.h"
#include "ui/track_bar.h"

namespace orvik {

namespace {

// A label that acts on a click: a button whose press does what the click
// does, named by its caption.
class ClickableLabelAccessible final : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = label()->text();
        return text;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action == pressAction())
            emit label()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TLabel* label() const { return static_cast<TLabel*>(widget()); }
};

// The volume slider, whose value is a percentage: its value text is the
// text shown beside it ("50%"), the number stays the value.
class TrackBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackBarAccessible(TTrackBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(bar()->Position()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() + QStringList{increaseAction(), decreaseAction()};
    }
    void doAction(const QString& action) override {
        if (action == increaseAction())
            bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (action == decreaseAction())
            bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            QAccessibleWidget::doAction(action);
    }

    QVariant currentValue() const override { return bar()->Position(); }
    void setCurrentValue(const QVariant& value) override { bar()->SetPosition(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    TTrackBar* bar() const { return static_cast<TTrackBar*>(widget()); }
};

// The frequency field. Qt 6.4's own interface for a line edit reports its
// text attributes as empty runs (start and end both at the offset asked
// about), and Orca 43, which builds what it speaks from those runs, read
// "932" as "93". A line edit's text has one look throughout, so here it is
// one run over the whole text; the rest is what Qt's interface offers, on
// the line edit's public functions. The field never hides its text (no
// password mode), so the text is given as it stands.
class EditAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The name comes from the accessible name or the caption naming the field.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!edit()->isReadOnly()) edit()->setText(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectable = true;
        state.selectableText = true;
        if (edit()->hasSelectedText()) state.selected = true;
        return state;
    }

    // ---- text
    QString text(int startOffset, int endOffset) const override {
        const QString all = edit()->text();
        if (endOffset < 0 || endOffset > all.size()) endOffset = int(all.size());  // -1: to the end
        startOffset = std::clamp(startOffset, 0, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    // An offset of -2 stands for the cursor's position.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(resolved(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(resolved(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(resolved(offset), boundary, startOffset, endOffset);
    }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- cursor and selection
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset - startOffset);
    }

    // ---- geometry, in screen coordinates
    QRect characterRect(int offset) const override {
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size()) return {};
        // The field's own layout is private; a layout of the same text in the
        // same font, placed by the cursor's rectangle (centred on the cursor,
        // in the field's coordinates, scrolling included), stands in for it.
        QTextLayout layout(all, edit()->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const qreal shift = QRectF(cursor).center().x() - line.cursorToX(edit()->cursorPosition());
        const qreal a = line.cursorToX(offset) + shift;
        const qreal b = line.cursorToX(offset + 1) + shift;  // left of a in right-to-left text
        const QRect local(qRound(std::min(a, b)), cursor.top(), std::max(1, qRound(std::abs(b - a))), cursor.height());
        return local.translated(edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The field scrolls to keep its cursor in view: past the end first,
        // then back to the start, shows as much of the range as fits.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // ---- editing, as typing would: undoable, within the field's limits
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (edit()->isReadOnly()) return;
        const int count = characterCount();
        startOffset = std::clamp(startOffset, 0, count);
        endOffset = std::clamp(endOffset, startOffset, count);
        if (endOffset > startOffset)
            edit()->setSelection(startOffset, endOffset - startOffset);
        else
            edit()->setCursorPosition(startOffset);
        edit()->insert(text);
    }

private:
    TEdit* edit() const { return static_cast<TEdit*>(widget()); }
    int resolved(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* label = qobject_cast<TLabel*>(object); label && label->ActsOnClick())
        return new ClickableLabelAccessible(label);
    if (auto* bar = qobject_cast<TTrackBar*>(object)) return new TrackBarAccessible(bar);
    if (auto* edit = qobject_cast<TEdit*>(object)) return new EditAccessible(edit);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

void ReportCell(QAbstractItemView& view, const QModelIndex& index, QAccessible::Event what) {
    // Asked only while a screen reader listens: Qt updates an item view's
    // accessible cells on a model reset only then, and cells made while
    // nobody listens would go stale and read empty once a screen reader starts.
    if (!QAccessible::isActive() || !index.isValid()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(index.row(), index.column()) : nullptr;
    // The table's own numbering of its children, which counts the header
    // views even while they are hidden: the child Qt names for this cell
    // when the cursor moves.
    const int child = cell ? table->indexOfChild(cell) : -1;
    if (child < 0) return;
    QAccessibleEvent event(&view, what);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace orvik
