// The message box in both its frames: the desktop's title bar, asked to
// offer closing only, and the box's own title bar where Qt would draw its
// plain one (minimise and maximise whatever the flags, the title cut).
// Either way the title shows whole and Return, Escape and the title bar's
// close button answer the box.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/message_box.h"

using namespace orvik;

Q_DECLARE_METATYPE(orvik::BoxFrame)

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void answered_data() {
        QTest::addColumn<BoxFrame>("frame");
        QTest::addColumn<QString>("answer");
        for (const auto& [frame, name] :
             {std::pair{BoxFrame::Desktop, "desktop's title bar"}, std::pair{BoxFrame::OwnTitleBar, "own title bar"}}) {
            QTest::addRow("%s, Return", name) << frame << "Return";
            QTest::addRow("%s, Escape", name) << frame << "Escape";
        }
        QTest::newRow("own title bar, its close button") << BoxFrame::OwnTitleBar << "close button";
    }

    void answered() {
        QFETCH(BoxFrame, frame);
        QFETCH(QString, answer);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const std::unique_ptr<QDialog> box = MakeMessageBox(
            &window, QStringLiteral("orvik"), QStringLiteral("Frequenz zu hoch"), QMessageBox::NoIcon, frame);
        bool seen = false;
        QTimer::singleShot(0, box.get(), [&] {
            QTRY_COMPARE(QApplication::activeWindow(), box.get());
            seen = true;
            if (answer == QLatin1String("close button"))
                box->findChild<QToolButton*>(QStringLiteral("Close"))->click();
            else
                QTest::keyClick(QApplication::focusWidget(),
                                answer == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        });
        // A box that does not answer would keep exec waiting: a second
        // timer ends it and the check below fails.
        bool forced = false;
        QTimer::singleShot(5000, box.get(), [&] {
            forced = true;
            box->done(-1);
        });
        box->exec();
        QVERIFY(seen);
        QVERIFY2(!forced, "the box did not answer");
    }

    void titleBar_data() {
        QTest::addColumn<BoxFrame>("frame");
        QTest::newRow("desktop's") << BoxFrame::Desktop;
        QTest::newRow("own") << BoxFrame::OwnTitleBar;
    }

    void titleBar() {
        QFETCH(BoxFrame, frame);
        const std::unique_ptr<QDialog> box = MakeMessageBox(
            nullptr, QStringLiteral("orvik"), QStringLiteral("Frequenz zu hoch"), QMessageBox::NoIcon, frame);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const Qt::WindowFlags flags = box->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(box->windowTitle(), QStringLiteral("orvik"));
        if (frame == BoxFrame::Desktop) {
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            return;
        }
        QVERIFY(flags & Qt::FramelessWindowHint);
        // The title whole, and one button only: closing.
        const auto* title = box->findChild<QLabel*>(QStringLiteral("Title"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("orvik"));
        QVERIFY(title->contentsRect().width() >= title->fontMetrics().horizontalAdvance(title->text()));
        const QWidget* bar = box->findChild<QWidget*>(QStringLiteral("TitleBar"));
        QCOMPARE(bar->findChildren<QAbstractButton*>().size(), 1);
        QCOMPARE(bar->findChild<QToolButton*>(QStringLiteral("Close"))->accessibleName(), QStringLiteral("Schließen"));
    }

    void ownTitleBarOnlyForQtsPlainOne() {
        // Off Wayland the desktop draws every title bar.
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(FrameFor(&window), BoxFrame::Desktop);
        QCOMPARE(FrameFor(nullptr), BoxFrame::Desktop);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
