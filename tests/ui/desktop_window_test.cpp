// The window and its boxes as a desktop treats them: how tall the window may
// be to stay whole on the screen, and an open box taking the keyboard back
// when the window it blocks is given it.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include "ui/modal_focus.h"
#include "ui/window_fit.h"

using namespace orvik;

class DesktopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void tallestClientHeight_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("expected");
        // X11: the panels are already off the available height and the
        // window manager's frame is known once shown.
        QTest::newRow("X11, frame known") << 768 << 28 << false << 1.0 << 740;
        QTest::newRow("X11, not yet shown") << 768 << 0 << false << 1.0 << 768;
        // Wayland: the whole output; a title bar Qt draws is known, one the
        // compositor draws is not, and the desktop's panels never are.
        QTest::newRow("Wayland, Qt's title bar (GNOME)") << 800 << 33 << true << 1.0 << 800 - 33 - WaylandPanelReserve;
        QTest::newRow("Wayland, the compositor's title bar (KWin, sway)")
            << 800 << 0 << true << 1.0 << 800 - WaylandTitleReserve - WaylandPanelReserve;
        QTest::newRow("fractional scale") << 768 << 28 << false << 1.25 << 739;
    }

    void tallestClientHeight() {
        QFETCH(int, available);
        QFETCH(int, frame);
        QFETCH(bool, wayland);
        QFETCH(double, ratio);
        QFETCH(int, expected);
        QCOMPARE(TallestClientHeight({available, frame, wayland, ratio}), expected);
    }

    // A compositor that does not know the box as modal hands the keyboard to
    // the window on a click (GNOME 43, KWin 5.27 with Qt 6.4): the box must
    // take it back, or Return and Escape reach nothing. A window the box
    // opened itself, and any window while no box is open, keep it.
    void boxTakesTheKeyboardBack_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the blocked window") << "window"
                                            << "box";
        QTest::newRow("a window the box opened") << "box's own"
                                                 << "box's own";
        QTest::newRow("no box open") << "window, no box"
                                     << "window";
    }

    void boxTakesTheKeyboardBack() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        ModalFocus modalFocus;
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("orvik"), QStringLiteral("Frequenz zu hoch"),
                        QMessageBox::Ok, &window);
        QWidget own(&box, Qt::Dialog);
        QWidget other;
        other.resize(100, 100);
        own.resize(50, 50);
        // Without a box open, another window has the keyboard.
        QWidget* first = given == QLatin1String("window, no box") ? &other : static_cast<QWidget*>(&box);
        first->show();
        QVERIFY(QTest::qWaitForWindowActive(first));
        if (given == QLatin1String("box's own")) {
            own.show();
            QVERIFY(QTest::qWaitForWindowActive(&own));
            box.activateWindow();
            QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
        }
        QWidget* target = given == QLatin1String("box's own") ? &own : &window;
        QList<QWindow*> focused;
        connect(qApp, &QGuiApplication::focusWindowChanged, &window, [&](QWindow* w) { focused.append(w); });
        // What the compositor does on a click on that window.
        target->windowHandle()->requestActivate();
        QTRY_VERIFY(focused.contains(target->windowHandle()));
        QWidget* want = expected == QLatin1String("box") ? static_cast<QWidget*>(&box) : target;
        QTRY_COMPARE(QGuiApplication::focusWindow(), want->windowHandle());
        // And it stays so once every queued request has been handled.
        QTest::qWait(50);
        QCOMPARE(QGuiApplication::focusWindow(), want->windowHandle());
    }
};

QTEST_MAIN(DesktopWindowTest)
#include "desktop_window_test.moc"
