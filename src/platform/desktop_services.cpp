#include "platform/desktop_services.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "platform/message_box.h"

namespace orvik {

QString DesktopEnvironment::programPath() const { return QCoreApplication::applicationFilePath(); }

bool DesktopEnvironment::programFolderWritable() const {
    // The kernel's own answer for this user: it also says no on a read-only
    // mount, where the permission bits alone would say yes.
    const QByteArray folder = QFile::encodeName(QFileInfo(programPath()).path());
    return ::access(folder.constData(), W_OK) == 0;
}

QString DesktopEnvironment::configFolder() const {
    // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored, not taken
    // relative to wherever the program was started.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

std::optional<QString> DesktopEnvironment::desktopFolder() const {
    // QStandardPaths follows the XDG user directories. When the user has no
    // desktop it falls back to the home folder, which is no desktop at all.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || QDir(desktop) == QDir::home() || !QFileInfo(desktop).isDir()) return std::nullopt;
    return desktop;
}

bool ProcessLauncher::start(const QString& program, const QString& workingDirectory) {
    // An absolute path, no arguments: QProcess never consults a shell or the
    // search path for it.
    if (!QFileInfo(program).isAbsolute()) return false;
    return QProcess::startDetached(program, {}, workingDirectory);
}

namespace {
void showBox(QWidget* owner, const QString& title, const QString& text, QMessageBox::Icon icon) {
    // A message can quote a whole settings line; a box the size of a
    // megabyte of text would take ages to lay out and fit no screen.
    constexpr qsizetype Longest = 2000;
    const QString shown = text.size() > Longest ? text.left(Longest) + QChar(0x2026) : text;
    // Owned by the window, the box stays above it (a transient window on X11,
    // a child toplevel on Wayland): a click on the window cannot bury it,
    // and it keeps the keyboard. Where the window system lets a program
    // place its windows, it still stands in the middle of the screen.
    const std::unique_ptr<QDialog> box = MakeMessageBox(owner, title, shown, icon, FrameFor(owner));
    box->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box->move(area.center() - box->rect().center());
    }
    box->exec();
}
}  // namespace

void DialogBoxes::setOwner(QWidget* window) { owner_ = window; }

void DialogBoxes::message(const QString& text) { showBox(owner_, title_, text, QMessageBox::NoIcon); }
void DialogBoxes::error(const QString& text) { showBox(owner_, title_, text, QMessageBox::Critical); }

}  // namespace orvik
