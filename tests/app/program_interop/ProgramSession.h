#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QModelIndex>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>

class AppMainWindow;
class AudioFile;
class QAction;
class QWidget;
class ScriptedUserPrompt;

// The real program in a test: its main window (one per process) with the tag editors installed, a
// home folder of its own, a scripted prompt, and folders of real audio files made by
// tests/tools/make-audio-folder. Tests drive the window as a user does and read the files back
// with other tag readers afterwards:
//
//     ProgramSession session;
//     QVERIFY(session.start());
//     QStringList const paths = session.makeFolder();
//     QVERIFY(session.load(paths));
//     ... edit through the window ...
//     session.runCommand(FileActions::saveAllAction());
//     auto const fields = ProgramSession::mutagenFields(paths);
class ProgramSession
{
public:
    ProgramSession();
    ~ProgramSession();

    ProgramSession(ProgramSession const&) = delete;
    ProgramSession& operator=(ProgramSession const&) = delete;

    // Builds and shows the main window as start-up does, over an empty home folder. False when
    // the window could not be shown and activated.
    bool start();
    AppMainWindow* window() const { return _window; }
    ScriptedUserPrompt& prompt() const { return *_prompt; }

    // A fresh fixture folder (arguments as make-audio-folder takes them); its audio files as
    // absolute paths in name order, empty when the script failed.
    QStringList makeFolder(QStringList const& arguments = {});
    // Loads the files into the table; false unless each of them is a row afterwards.
    bool load(QStringList const& paths);

    // The loaded file of the path, or null.
    AudioFile const* file(QString const& path) const;
    // The table's cell of the file's field (an index of the view's model), invalid when not shown.
    QModelIndex cell(QString const& path, ModelDataType const& type) const;
    // Makes the cells of the files' fields the table's selection, the first one current, and
    // waits until the window (status bar, editor docks) has taken it over.
    void select(QStringList const& paths, QList<ModelDataType> const& types);
    // The text the table shows in the cell.
    QString cellText(QString const& path, ModelDataType const& type) const;

    // Triggers the command from the running event loop, as a click does, and returns when the
    // command has returned (a command may run dialogs and worker threads that need the loop).
    static void runCommand(QAction* action);

    // Every tag field of each file as mutagen reads it: path -> lower-cased key -> values as text
    // (binary values as "bytes:<size>"). A file without tag has no fields.
    static QHash<QString, QMap<QString, QStringList>> mutagenFields(QStringList const& paths);
    // The MD5 of the decoded audio stream (ffmpeg), to show that the audio was not touched.
    static QByteArray audioMd5(QString const& path);

    static ModelDataType tagField(int itemType) { return ModelDataType::tagItem(itemType); }

private:
    QTemporaryDir _home;
    QTemporaryDir _folders;
    int _folderCount = 0;
    std::unique_ptr<ScriptedUserPrompt> _prompt;
    AppMainWindow* _window = nullptr;
};
