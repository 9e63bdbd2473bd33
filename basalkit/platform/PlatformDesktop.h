#pragma once

#include <QtCore/QString>

// What the program asks of the desktop beyond Qt. Linux implementation.
class PlatformDesktop
{
public:
    PlatformDesktop() = delete;

    using ShowInFileManager = bool (*)(QString const& filePath);

    // Opens the desktop's file manager at the file's folder with the file selected: through the
    // file manager service of the session bus (org.freedesktop.FileManager1), else by opening the
    // folder with the desktop's handler of folders, without the selection. False when neither worked.
    static bool showInFileManager(QString const& filePath);

    // Replaces the call behind showInFileManager (null restores the system's). Meant for tests.
    static void setShowInFileManager(ShowInFileManager call);

    // The system's own call, whatever hook is installed.
    static bool systemShowInFileManager(QString const& filePath);

    using OpenFile = bool (*)(QString const& filePath);

    // Opens the file with the desktop's program for its type; false when the desktop could not.
    static bool openFile(QString const& filePath);
    // Replaces the call behind openFile (null restores the system's). Meant for tests.
    static void setOpenFile(OpenFile call);
};
