#include "platform/message_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace orvik {

namespace {

// The strip at the top of a frameless box: the title, centred and whole,
// and a close button. Dragging it moves the box, as a title bar does.
class TitleBar final : public QWidget {
public:
    TitleBar(const QString& title, QDialog* box) : QWidget(box) {
        setObjectName(QStringLiteral("TitleBar"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 3, 3, 3);
        auto* label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("Title"));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("Close"));
        close->setText(QStringLiteral("\u2715"));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setAccessibleName(QStringLiteral("Schließen"));
        connect(close, &QToolButton::clicked, box, &QDialog::reject);
        // An empty place as wide as the button keeps the title in the middle.
        layout->addSpacing(close->sizeHint().width());
        layout->addWidget(label, 1);
        layout->addWidget(close);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle()) window()->windowHandle()->startSystemMove();
    }
};

}  // namespace

BoxFrame FrameFor(const QWidget* owner) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return BoxFrame::Desktop;
    const QWindow* window = owner ? owner->windowHandle() : nullptr;
    return window && window->frameMargins() == QMargins(3, 30, 3, 3) ? BoxFrame::OwnTitleBar : BoxFrame::Desktop;
}

std::unique_ptr<QDialog> MakeMessageBox(QWidget* owner, const QString& title, const QString& text,
                                        QMessageBox::Icon icon, BoxFrame frame) {
    if (frame == BoxFrame::Desktop) {
        auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, owner);
        // A box of fixed size has nothing to maximise, and minimised it
        // would leave its window blocked with nothing to answer.
        box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        return box;
    }
    auto dialog = std::make_unique<QDialog>(owner, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto* outline = new QVBoxLayout(dialog.get());
    outline->setContentsMargins(1, 1, 1, 1);
    outline->setSpacing(0);
    outline->setSizeConstraint(QLayout::SetFixedSize);
    outline->addWidget(new TitleBar(title, dialog.get()));
    // The toolkit's box as the content: its text, icon and OK button, and
    // its keys (Return and Escape answer it).
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, dialog.get());
    box->setWindowFlags(Qt::Widget);
    outline->addWidget(box);
    QObject::connect(box, &QMessageBox::finished, dialog.get(), &QDialog::accept);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setFocus();
    // A frameless window has no border of its own.
    dialog->setStyleSheet(QStringLiteral("QDialog { border: 1px solid palette(mid); }"));
    return dialog;
}

}  // namespace orvik
