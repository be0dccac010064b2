// Every caption on the control panel shows whole, whatever sans-serif font the
// desktop has. The panel keeps its controls in fixed places laid out for a
// narrow dialog font; a wider one (DejaVu Sans, the only font of a minimal
// Debian system) must not run a caption under the control beside it, nor
// scroll a mode in the mode box. CTest runs this once with the fonts the
// window asks for and once with DejaVu alone; ORVIK_TEST_FONT names the family
// a run expects, so a run that got another font fails instead of proving
// nothing.
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "fakes.h"

using namespace orvik;
using namespace orvik::testing;

namespace {

// The rightmost column of w's drawing that differs from its background, at
// w's own size or with w widened until nothing of its caption is cut off.
enum class Drawn { AsItIs, Widened };
int InkEnd(QWidget* w, Drawn drawn) {
    const QSize size = w->size();
    if (drawn == Drawn::Widened) w->resize(400, size.height());
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(w->palette().color(w->backgroundRole()));
    w->render(&image);
    w->resize(size);
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) return x;
    return -1;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void runsInTheFontItExpects() {
        const QString expected = qEnvironmentVariable("ORVIK_TEST_FONT");
        QVERIFY2(!expected.isEmpty(), "ORVIK_TEST_FONT names the family this run expects");
        Rig rig;
        QCOMPARE(QFontInfo(rig.form->Label1->font()).family(), expected);
    }

    void captionsEndBeforeTheNextControl_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("next");  // empty: the window's right edge
        // clang-format off
        QTest::newRow("Länge") << "Label1" << "SpinEdit1";
        QTest::newRow("Frequenz") << "Label2" << "EFrequenz";
        QTest::newRow("Aushalten") << "CheckBox1" << "BStop";
        QTest::newRow("Lautstärke") << "Label3" << "TrackBar1";
        QTest::newRow("percent") << "LLaut" << "CBlinks";
        QTest::newRow("links") << "CBlinks" << "Label4";
        QTest::newRow("rechts") << "CBrechts" << "Vanok";
        QTest::newRow("Info") << "Label4" << "";
        QTest::newRow("Kalvano") << "Vanok" << "";
        // clang-format on
    }
    void captionsEndBeforeTheNextControl() {
        QFETCH(QString, caption);
        QFETCH(QString, next);
        Rig rig;
        TForm1& f = *rig.form;
        f.TrackBar1->SetPosition(100);  // the widest percentage
        auto* w = f.Panel1->findChild<QWidget*>(caption);
        QVERIFY(w);
        const int room = next.isEmpty() ? f.width() : f.Panel1->findChild<QWidget*>(next)->x();
        const int inkEnd = InkEnd(w, Drawn::Widened);
        QVERIFY2(InkEnd(w, Drawn::AsItIs) == inkEnd, qPrintable(caption + " is cut off by its own edge"));
        QVERIFY2(
            w->x() + inkEnd < room,
            qPrintable(
                QString("%1 ends at %2, the next control begins at %3").arg(caption).arg(w->x() + inkEnd).arg(room)));
    }

    // A mode that does not fit the edit field scrolls in it: the field then
    // shows another part of the text when its cursor moves to the other end
    // (no cursor is drawn without the focus).
    void everyModeShowsWholeInTheModeBox() {
        Rig rig;
        TComboBox* box = rig.form->ComboBox1;
        QLineEdit* edit = box->lineEdit();
        QVERIFY(edit);
        for (int i = 0; i < box->count(); ++i) {
            box->SetText(box->itemText(i));
            edit->setCursorPosition(0);
            const QImage atStart = edit->grab().toImage();
            edit->end(false);
            const QImage atEnd = edit->grab().toImage();
            QVERIFY2(atStart == atEnd, qPrintable(box->itemText(i) + " scrolls in the mode box"));
        }
    }

    // The captions shrink only as far as three quarters of their size, and
    // the table keeps its own.
    void theTableKeepsItsFont() {
        Rig rig;
        TForm1& f = *rig.form;
        QVERIFY(f.Label1->font().pointSizeF() >= 6);
        QVERIFY(f.LLaut->font().pointSizeF() >= 7.5);
        QVERIFY(f.Label4->font().bold());
        QCOMPARE(f.StringGrid1->font().pointSizeF(), 8.0);
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
