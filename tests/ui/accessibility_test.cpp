// What assistive technology (a screen reader through AT-SPI) learns of the
// window: every control named, the clickable labels operable, the slider's
// value as the percentage shown, the frequency field's text as one run, and
// the table's cells named by their text, without header names. That the
// current cell is reported when the focus arrives is seen on the bus
// (e2e/accessibility_check.py): the offscreen platform hands on no events.
#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include "core/info_pages.h"
#include "fakes.h"
#include "ui/edit.h"

using namespace orvik;
using namespace orvik::testing;

namespace {

QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) qFatal("no accessible interface");
    return iface;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasANameAndRole() {
        Rig rig;
        TForm1& f = *rig.form;
        struct Expected {
            QWidget* widget;
            QString name;
            QAccessible::Role role;
        };
        const Expected controls[] = {
            {f.Bschliessen, "Schliessen", QAccessible::Button},
            {f.SpinEdit1, "Länge [ms]", QAccessible::SpinBox},
            {f.EFrequenz, "Frequenz[Hz]", QAccessible::EditableText},
            {f.CheckBox1, "Aushalten", QAccessible::CheckBox},
            {f.BStop, "Stop", QAccessible::Button},
            {f.ComboBox1, "Halbtöne", QAccessible::ComboBox},
            {f.SEKammerton, "Kammerton a1 [Hz]", QAccessible::SpinBox},
            {f.TrackBar1, "Lautstärke", QAccessible::Slider},
            {f.CBlinks, "links", QAccessible::CheckBox},
            {f.CBrechts, "rechts", QAccessible::CheckBox},
            {f.Label4, "Info", QAccessible::Button},
            {f.Vanok, "Kalvano", QAccessible::Button},
            {f.StringGrid1, "Frequenztabelle", QAccessible::Table},
            {f.Memo1, "Infotext", QAccessible::EditableText},
        };
        for (const Expected& c : controls) {
            QAccessibleInterface* iface = accessible(c.widget);
            QCOMPARE(iface->text(QAccessible::Name), c.name);
            QCOMPARE(iface->role(), c.role);
        }
        // The hints stay the descriptions; the captions point at what they name.
        QCOMPARE(accessible(f.SpinEdit1)->text(QAccessible::Description), f.SpinEdit1->toolTip());
        QCOMPARE(f.Label1->buddy(), f.SpinEdit1);
        QCOMPARE(f.Label2->buddy(), f.EFrequenz);
        QCOMPARE(f.Label3->buddy(), f.TrackBar1);
        // Plain captions stay labels without actions.
        QCOMPARE(accessible(f.Label1)->role(), QAccessible::StaticText);
        // The table says how to move in it and how to leave it.
        QCOMPARE(accessible(f.StringGrid1)->text(QAccessible::Description),
                 QString("Pfeiltasten und Tab wechseln die Zelle, Strg+Tab verlässt die Tabelle."));
    }

    void valuesReadAsShown() {
        Rig rig;
        TForm1& f = *rig.form;
        QAccessibleInterface* slider = accessible(f.TrackBar1);
        QCOMPARE(slider->text(QAccessible::Value), QString("50%"));
        QCOMPARE(slider->valueInterface()->currentValue().toInt(), 50);
        slider->valueInterface()->setCurrentValue(80);
        QCOMPARE(f.LLaut->text(), QString("80%"));
        QCOMPARE(slider->text(QAccessible::Value), QString("80%"));
        slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(f.TrackBar1->Position(), 81);

        // Spin edits report the number they show, the unbounded ones too.
        QCOMPARE(accessible(f.SpinEdit1)->valueInterface()->currentValue().toInt(), 1000);
        f.SEKammerton->SetValue(-7);
        QCOMPARE(accessible(f.SEKammerton)->valueInterface()->currentValue().toInt(), -7);
    }

    void labelsThatActArePressable() {
        Rig rig;
        TForm1& f = *rig.form;
        f.show();
        QAccessibleActionInterface* info = accessible(f.Label4)->actionInterface();
        QVERIFY(info);
        QVERIFY(info->actionNames().contains(QAccessibleActionInterface::pressAction()));
        info->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(f.Memo1->isVisible());
        QVERIFY(!f.StringGrid1->isVisible());
        const QString page1 = QString::fromUtf8(InfoPage1.data(), qsizetype(InfoPage1.size()));
        QCOMPARE(f.Memo1->FirstLine(), page1.left(page1.indexOf('\r')));
        // The help text is readable as text.
        QAccessibleTextInterface* text = accessible(f.Memo1)->textInterface();
        QVERIFY(text);
        QVERIFY(text->text(0, text->characterCount()).startsWith(f.Memo1->FirstLine()));

        const QString directory = QFileInfo(rig.environment.program).absolutePath() + '/';
        rig.launcher.accepted = {directory + "kalvano.exe"};
        accessible(f.Vanok)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rig.launcher.calls, QStringList{directory + "kalvano.exe"});
    }

    // The focus event a screen reader announces as the cursor moves is
    // checked end to end, through AT-SPI: the offscreen platform sends none.
    void cellsHaveTheirTextAsName() {
        Rig rig;
        TForm1& f = *rig.form;
        QAccessibleTableInterface* table = accessible(f.StringGrid1)->tableInterface();
        QVERIFY(table);
        // The cell's row and column come with it.
        QAccessibleInterface* cell = table->cellAt(1, 5);
        QVERIFY(cell && cell->tableCellInterface());
        QCOMPARE(cell->text(QAccessible::Name), QString("466"));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 5);
        QCOMPARE(table->cellAt(0, 5)->text(QAccessible::Name), QString("440 a1"));
        // The window shows no headers: whatever header cells Qt reports for a
        // cell have no name to speak ("2 Zeilenkopf 466" before), and the
        // rows and columns no description.
        QList<QAccessibleInterface*> headers = cell->tableCellInterface()->rowHeaderCells();
        headers += cell->tableCellInterface()->columnHeaderCells();
        for (QAccessibleInterface* header : headers) {
            const QString name = header->text(QAccessible::Name);
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
            QVERIFY2(name.isEmpty(), qPrintable(name));
        }
        QVERIFY(table->rowDescription(1).isEmpty());
        QVERIFY(table->columnDescription(5).isEmpty());
        // Spoken on one line; an empty cell says it is empty.
        std::vector<std::vector<std::string>> cells(11, std::vector<std::string>(13));
        cells[0][0] = "440 \na1";
        cells[0][1] = "  ";
        f.StringGrid1->SetCells(cells);
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString("440 a1"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QString("leer"));
        QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QString("leer"));
    }
    // The table's description (how to move in it and leave it) is read on
    // arriving: Orca reads the description of the cell the focus lands on,
    // not the table's, so that cell carries it until the cursor moves on or
    // the focus leaves.
    void arrivalCellCarriesTheTablesDescription() {
        Rig rig;
        TForm1& f = *rig.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QAccessibleInterface* grid = accessible(f.StringGrid1);
        QAccessibleTableInterface* table = grid->tableInterface();
        const QString hint = grid->text(QAccessible::Description);
        QVERIFY(!hint.isEmpty());
        const auto description = [table](int row, int col) {
            return table->cellAt(row, col)->text(QAccessible::Description);
        };
        f.StringGrid1->MoveTo(5, 0);
        f.Bschliessen->setFocus(Qt::TabFocusReason);
        QCOMPARE(description(0, 5), QString());
        f.StringGrid1->setFocus(Qt::TabFocusReason);
        QCOMPARE(description(0, 5), hint);
        QCOMPARE(description(1, 5), QString());
        f.StringGrid1->MoveTo(5, 1);  // the cursor moves on
        QCOMPARE(description(0, 5), QString());
        QCOMPARE(description(1, 5), QString());
        f.Bschliessen->setFocus(Qt::BacktabFocusReason);
        f.StringGrid1->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(description(1, 5), hint);
        f.Bschliessen->setFocus(Qt::TabFocusReason);  // the focus leaves
        QCOMPARE(description(1, 5), QString());
    }

    // Qt 6.4's line edit gave its text attributes as empty runs, and Orca
    // read "932" as "93".
    void frequencyFieldReadsWhole() {
        Rig rig;
        TForm1& f = *rig.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.EFrequenz->setText("932");
        QAccessibleInterface* field = accessible(f.EFrequenz);
        QCOMPARE(field->text(QAccessible::Value), QString("932"));
        QAccessibleTextInterface* text = field->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 3);
        QCOMPARE(text->text(0, -1), QString("932"));
        QCOMPARE(text->text(0, 3), QString("932"));
        QCOMPARE(text->text(1, 2), QString("3"));
        for (int offset = 0; offset <= 3; ++offset) {
            int start = -1, end = -1;
            QVERIFY(text->attributes(offset, &start, &end).isEmpty());
            QCOMPARE(QPoint(start, end), QPoint(0, 3));
        }
        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QString("3"));
        QCOMPARE(QPoint(start, end), QPoint(1, 2));

        // The cursor, also as offset -2.
        text->setCursorPosition(2);
        QCOMPARE(f.EFrequenz->cursorPosition(), 2);
        QCOMPARE(text->cursorPosition(), 2);
        QCOMPARE(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), QString("2"));

        // The selection.
        QCOMPARE(text->selectionCount(), 0);
        text->setSelection(0, 1, 3);
        QCOMPARE(f.EFrequenz->selectedText(), QString("32"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(QPoint(start, end), QPoint(1, 3));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        text->addSelection(0, 2);
        QCOMPARE(f.EFrequenz->selectedText(), QString("93"));

        // Each character's place on the screen, left to right inside the
        // field, and the offset found again from a point in it.
        const QRect onScreen(f.EFrequenz->mapToGlobal(QPoint(0, 0)), f.EFrequenz->size());
        int previousLeft = onScreen.left() - 1;
        for (int i = 0; i < 3; ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY(!r.isEmpty());
            QVERIFY(onScreen.contains(r));
            QVERIFY(r.left() > previousLeft);
            previousLeft = r.left();
            QCOMPARE(text->offsetAtPoint(QPoint(r.left() + r.width() / 4, r.center().y())), i);
        }
        QVERIFY(text->characterRect(3).isNull());
        QCOMPARE(text->offsetAtPoint(onScreen.bottomRight() + QPoint(40, 40)), -1);

        // Editing as typing would, and none while the field is read-only.
        QAccessibleEditableTextInterface* editing = field->editableTextInterface();
        QVERIFY(editing);
        QVERIFY(field->state().editable);
        editing->insertText(3, "5");
        QCOMPARE(f.EFrequenz->text(), QString("9325"));
        editing->deleteText(0, 1);
        QCOMPARE(f.EFrequenz->text(), QString("325"));
        editing->replaceText(1, 3, "00");
        QCOMPARE(f.EFrequenz->text(), QString("300"));
        f.EFrequenz->setReadOnly(true);
        QVERIFY(field->state().readOnly);
        editing->insertText(0, "1");
        field->setText(QAccessible::Value, "7");
        QCOMPARE(f.EFrequenz->text(), QString("300"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
