#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioFile;
class QObject;

// The flows by which audio files enter the model and by which their tags are written back. Each
// runs in the GUI thread over the main window's services, hands the file work to worker threads
// under the progress dialog, collects what is logged meanwhile and ends with a summary, shown in
// the log message dialog when something went wrong. Only one load or save runs at a time: a flow
// started while another one runs (from a nested event loop) is refused.
class AudioFileHandler
{
public:
    AudioFileHandler() = delete;

    inline static QString const showAutoTaggerHintSetting = QStringLiteral("showHints/showAutoTaggerHint");
    // Loading more files at once asks the user first.
    inline static int const maximumFilesWithoutQuestion = 5000;
    // Loading more files at once drops the undo history first.
    inline static int const maximumFilesWithHistory = 250;
    // One worker thread per started this many files.
    inline static int const filesPerThread = 20;

    // Loads the files of the paths that are not loaded yet and have a supported suffix, and inserts
    // them with one undoable operation named after the folder when one is given.
    static void addAudioFiles(QStringList const& paths, QString const& folder);
    // Loads the supported files found in the folders (and their subfolders when asked).
    static void addAudioFilesInFolders(QStringList const& folders, bool includeSubfolders);
    // Loads the files among the paths and the supported files found in the folders among them,
    // subfolders included (dropped or command-line paths).
    static void addAudioFilesFromPaths(QStringList const& paths);

    // Writes the tags of the files (only of the modified ones when the settings say so). True when
    // every file to save was written and nothing was canceled; errors logged on the way for files
    // that were written are shown with the summary, but these files count as saved (for the
    // result as for the change tracker). With successDialog the summary is shown also after a
    // fully successful save. A canceled save returns when every writer has finished the file it
    // was writing; the files written until then count as saved.
    static bool saveAudioFiles(QList<AudioFile const*> const& files, bool successDialog);

    // Whether a load or save runs.
    static bool isBusy() { return _busy; }

    // Deals the entries out over min(max(idealThreadCount, 1), n / 20 + 1) lists in turn: entry i
    // to list i mod T; each list keeps the order of its entries.
    template <typename T>
    static QList<QList<T>> splitForWorkers(QList<T> const& entries, int idealThreadCount)
    {
        int const count = qMin(qMax(idealThreadCount, 1), entries.size() / filesPerThread + 1);
        QList<QList<T>> lists;
        for (int i = 0; i < count; ++i)
            lists.append(QList<T>());
        for (int i = 0; i < entries.size(); ++i)
            lists[i % count].append(entries.at(i));
        return lists;
    }
    // QThread::idealThreadCount(), unless overridden.
    static int idealThreadCount();
    // Makes idealThreadCount() answer the count; a negative count removes the override. For tests.
    static void overrideIdealThreadCount(int count);

    // The automatic tagger's command (a QAction: its "enabled" and "text" properties are read),
    // named by the hint after a load; the hint is shown only while it is enabled. Set by the main
    // window; none until then.
    static void setAutoTaggerAction(QObject* action);

    inline static unsigned int const busyId = 0x06356d7c;
    inline static unsigned int const saveCanceledId = 0xbf621353;

    // The help text of failed saves in the user interface language.
    static QString fileSystemErrorHelp();
    // The help page on why the online database could not be reached, in the user interface language.
    static QString serverAccessErrorHelp();

private:
    class BusyScope;
    static void showAutoTaggerHint();

    inline static bool _busy = false;
    inline static int _idealThreadCountOverride = -1;
    inline static QPointer<QObject> _autoTaggerAction;

    static constexpr unsigned int manyFilesQuestionId = 0x1f83d30d;
    static constexpr unsigned int autoTaggerHintId = 0xb4bcaeea;
    static constexpr unsigned int noAudioFilesInFolderId = 0x9cccf21c;
    static constexpr unsigned int subfoldersNotSearchedId = 0x7404bac8;
    static constexpr unsigned int addFolderWithSubfoldersId = 0x28b3418e;
    static constexpr unsigned int writingAudioFilesId = 0xe90f932a;
    static constexpr unsigned int readingAudioFilesId = 0x36f65a2f;
    static constexpr unsigned int addFilesDescriptionId = 0xe1d99461;
    static constexpr unsigned int filesAddedId = 0x163d0d79;
    static constexpr unsigned int addFilesFromFolderDescriptionId = 0x301f55ee;
    static constexpr unsigned int filesAddedFromFolderId = 0x54db796d;
    static constexpr unsigned int someLoadsFailedId = 0xaba815f2;
    static constexpr unsigned int hintSaveFailedId = 0x57d274ae;
};
