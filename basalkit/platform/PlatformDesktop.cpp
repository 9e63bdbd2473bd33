/*
 * Shows a file in the file manager and opens files with the desktop's handler. Both public calls
 * first look for an installed hook and otherwise ask the system, through the session bus or
 * QDesktopServices. The hooks are the only state kept between calls.
 */
#include "basalkit/platform/PlatformDesktop.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <QtGui/QDesktopServices>

#include <atomic>

namespace {

std::atomic<PlatformDesktop::ShowInFileManager> showHook{nullptr};
std::atomic<PlatformDesktop::OpenFile> openHook{nullptr};

} // namespace

bool PlatformDesktop::showInFileManager(QString const& filePath)
{
    // Loaded once into a local, so a setter running on another thread cannot make the pointer null
    // between the test and the call.
    if (ShowInFileManager hook = showHook.load())
        return hook(filePath);
    return systemShowInFileManager(filePath);
}

void PlatformDesktop::setShowInFileManager(ShowInFileManager call)
{
    showHook.store(call);
}

bool PlatformDesktop::systemShowInFileManager(QString const& filePath)
{
    QFileInfo const info(filePath);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                                   QStringLiteral("/org/freedesktop/FileManager1"),
                                   QStringLiteral("org.freedesktop.FileManager1"), bus);
        fileManager.setTimeout(5000);
        if (fileManager.isValid()) {
            // Blocks until the reply comes or 5000 ms pass; an error reply or a timeout falls
            // through to opening the folder.
            QDBusMessage const reply = fileManager.call(
                QStringLiteral("ShowItems"),
                QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}, QString());
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
    // For /m/a.ogg this opens /m.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

bool PlatformDesktop::openFile(QString const& filePath)
{
    if (OpenFile hook = openHook.load())
        return hook(filePath);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
}

void PlatformDesktop::setOpenFile(OpenFile call)
{
    openHook.store(call);
}
