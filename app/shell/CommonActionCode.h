#pragma once

#include "app/model/TagEditOperations.h"
#include "basalkit/messages/VersionInfo.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <functional>

class QWidget;

// Command code that several command trees share: the internet-access test before an online
// operation, the check for a newer version, the start of the automatic tagger, and deleting and
// reverting tags. Runs in the GUI thread on the installed main window services (their selection,
// queue and change tracker).
class CommonActionCode
{
public:
    CommonActionCode() = delete;

    // What deleteTags and revertTags work on.
    using Context = TagEditOperations::Context;

    // True when online operations are allowed. Otherwise asks whether to open the settings at the
    // internet-access page, opens it on Yes (through internetAccessPageOpener, when set) and
    // returns false either way: the operation that asked is started again by the user.
    static bool checkInternetAccess();
    // Opens the settings dialog at the page of the id, modally, over the parent. Set by whoever
    // provides the settings dialog; unset, Yes opens nothing.
    static std::function<void(QWidget* parent, QString const& pageId)> internetAccessPageOpener;
    inline static unsigned int const internetAccessQuestionId = 0x76559428;

    // The automatic tagger over the current selection: after the internet-access test, its run
    // (IdAutoTaggerJob: the server check, the worker under the progress dialog, the result applied
    // as one undoable operation), and after a run that applied its result the hint on the
    // destination-folder commands, unless the user turned it off.
    static void autoTagSelectedFiles();
    // The text of the hint on the destination-folder commands that follows a successful run,
    // naming the two commands.
    static QString addToLibraryHintText();
    inline static unsigned int const addToLibraryHintId = 0xeabfb97d;
    // The error when the hint's "don't show again" cannot be saved.
    inline static unsigned int const hintSaveFailedId = 0xf74961df;

    // Builds the delete or revert operation over the current selection and applies it through
    // the operation queue. Nothing happens without installed services or with an empty selection.
    static void deleteTags(Context context);
    static void revertTags(Context context);


    // The check for a newer version of the program: automatic (start-up; only when due) or asked
    // for by the user (after the internet-access test). Asks the web service, logs the outcome,
    // stores today as the day of the last check whatever the outcome, and shows the messages when
    // a newer version exists or the user asked.
    static void runVersionCheck(bool userInitiated);
    inline static unsigned int const versionCheckSaveFailedId = 0xf2a57aa8;

    // The version check. Days are whole days since 1970-01-01 00:00 UTC.
    static qint64 dayOf(qint64 msecsSinceEpoch) { return msecsSinceEpoch / 86400000; }
    // Whether the automatic check is due: online operations and the check allowed, and at least
    // seven days since the last one.
    static bool isVersionCheckDue(qint64 today, qint64 lastCheckDay, bool internetAccess, bool versionCheck);
    // Whether the released version is newer than the running one (by major, then minor, then patch).
    static bool isNewerVersion(VersionInfo const& released, VersionInfo const& running);
    // The date in the locale's long date format without the weekday.
    static QString releaseDateText(QDate const& date, QLocale const& locale);

private:
    static constexpr unsigned int checkingForUpdateId = 0xb97cd368;
    static constexpr unsigned int updateCheckFailedId = 0x2ea1bf92;
    static constexpr unsigned int updateAvailableId = 0xc31ce124;
    static constexpr unsigned int upToDateId = 0x2e70a30a;
};
