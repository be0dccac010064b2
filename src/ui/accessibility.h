#pragma once
// What a screen reader (Orca, through AT-SPI) is told about the window's own
// controls where Qt's defaults fall short: a label that acts on a click is a
// button with a press action, the volume slider's value reads as the
// percentage shown beside it, the frequency field's text reads whole, and the
// table names its current cell when the focus arrives.
#include <QAccessible>

class QAbstractItemView;
class QModelIndex;

namespace orvik {

// Registers the interfaces below with Qt's accessibility; the widgets that
// need them call it when they are made. Safe to call any number of times.
void InstallAccessibleInterfaces();

// Tells a screen reader of a change (`what`: the focus arriving, the
// description changing) of `view`'s cell at `index`, as Qt tells it of the
// cursor's moves. Nothing for an invalid index, or when nobody listens.
void ReportCell(QAbstractItemView& view, const QModelIndex& index, QAccessible::Event what);

}  // namespace orvik
