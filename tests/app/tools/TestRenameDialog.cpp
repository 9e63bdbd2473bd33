/*
 * Checks the rename dialog from pattern to disk: the target names it computes, the preview tree
 * and warnings it shows, and the moves it runs with undo and redo. A RenameFixture supplies a
 * temporary folder, a window with a loaded file table and views of the disk and of the table. A
 * ScriptedUserPrompt stands in for the user, so an answer must be queued before the call that asks
 * for it. Most tests set a pattern and call updatePreview() directly instead of waiting for the
 * preview timer. The path helpers return sorted paths relative to the fixture folder, so expected
 * lists depend on neither the temporary path nor the table order.
 */
#include "tests/support/TestSupport.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/shell/ToolsActions.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "app/tools/RenameDialog.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/tools/RenameFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtWidgets/QPushButton>

namespace {

// One level with one part: a file name has no folder levels of its own.
BasicNamingPattern advancedScript(QString const& script)
{
    return BasicNamingPattern{false, {{script}}};
}

// Walks the preview tree depth first and returns the paths of items with a background colour. The
// item passed in is not part of the paths, so callers pass the root. Each level sorts its result,
// and the outermost sort settles the final order.
QStringList highlighted(QTreeWidgetItem const* item, QString const& prefix = QString())
{
    QStringList result;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem const* child = item->child(i);
        QString const path = prefix.isEmpty() ? child->text(0) : prefix + QLatin1Char('/') + child->text(0);
        if (child->data(0, Qt::BackgroundRole).isValid())
            result.append(path);
        result += highlighted(child, path);
    }
    result.sort();
    return result;
}

// Sorting drops the link between a file and its target: the tests compare which names result, not
// which file gets which.
QStringList relativeTargets(RenameFixture const& f, RenameDialog const& dialog)
{
    QStringList result;
    for (QString const& target : dialog.targetPaths)
        result.append(QDir(f.dir.path()).relativeFilePath(target));
    result.sort();
    return result;
}

// A QSet has no fixed order, so the sort is what makes the result comparable.
QStringList relative(RenameFixture const& f, QSet<QString> const& paths)
{
    QStringList result;
    for (QString const& path : paths)
        result.append(QDir(f.dir.path()).relativeFilePath(path));
    result.sort();
    return result;
}

// Compares only the start of the text, so counts or paths further on do not matter. An empty start
// matches any notification of the given type.
bool hasNotification(RenameDialog const& dialog, MessageType type, QString const& start)
{
    for (UserNotification const& notification : dialog.inputStatus().notifications) {
        if (notification.type == type && notification.text.startsWith(start))
            return true;
    }
    return false;
}

} // namespace

// The trim setting and the case override are global state. init() and cleanup() run around each
// test and each data row, so a change made in one test does not reach the next, even when that
// test fails halfway.
class TestRenameDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    void init() { Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, true); }
    // The value -1 is neither Qt::CaseInsensitive (0) nor Qt::CaseSensitive (1), so it forces
    // neither.
    void cleanup() { FileSystemCase::overrideCaseSensitivity(-1); }

    // The names the rule gives: conflicts numbered in table order, the own name kept, existing
    // files never taken, suffixes kept, invalid characters gone.
    void targets_data()
    {
        // An entry is a file name, "=" and tag fields parted by "|". The fifth field is the title:
        // "a.mp3=||||Song" is a.mp3 with the title "Song".
        QTest::addColumn<QStringList>("files");
        // These files are on disk but not in the table.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("targets");
        // Compared as written, without sorting, so new rows must list them in sorted order: "Song
        // (2).mp3" comes before "Song.mp3" because a space sorts before a dot.
        QTest::addColumn<QStringList>("conflicts");
        // All three paths count as conflicting, also the plain name that one file keeps.
        QTest::newRow("same name three times")
            << QStringList{"a.mp3=||||Song", "b.mp3=||||Song", "c.mp3=||||Song"} << QStringList{} << "%title%"
            << QStringList{"Song (2).mp3", "Song (3).mp3", "Song.mp3"}
            << QStringList{"Song (2).mp3", "Song (3).mp3", "Song.mp3"};
        // The file in the way is reported together with the numbered name that avoids it.
        QTest::newRow("existing unrelated file") << QStringList{"a.mp3=||||Song"} << QStringList{"Song.mp3"}
                                                 << "%title%" << QStringList{"Song (2).mp3"}
                                                 << QStringList{"Song (2).mp3", "Song.mp3"};
        // Writing "Song.mp3/x" creates a folder called "Song.mp3"; a folder blocks the name just
        // as a file does.
        QTest::newRow("existing folder") << QStringList{"a.mp3=||||Song"} << QStringList{"Song.mp3/x"} << "%title%"
                                         << QStringList{"Song (2).mp3"} << QStringList{"Song (2).mp3", "Song.mp3"};
        QTest::newRow("own name kept") << QStringList{"Song.mp3=||||Song"} << QStringList{} << "%title%"
                                       << QStringList{"Song.mp3"} << QStringList{};
        // y.mp3 is itself renamed to z.mp3, yet its present name still counts as taken. So x.mp3
        // becomes "y (2).mp3", and no move depends on another being done first.
        QTest::newRow("name of a file renamed away")
            << QStringList{"x.mp3=||||y", "y.mp3=||||z"} << QStringList{} << "%title%"
            << QStringList{"y (2).mp3", "z.mp3"} << QStringList{"y (2).mp3", "y.mp3"};
        QTest::newRow("different folders do not conflict")
            << QStringList{"A/a.mp3=||||Song", "B/b.mp3=||||Song"} << QStringList{} << "%title%"
            << QStringList{"A/Song.mp3", "B/Song.mp3"} << QStringList{};
        // The suffix is part of the compared name, so Song.mp3 and Song.flac do not collide.
        QTest::newRow("suffixes kept") << QStringList{"a.mp3=||||Song", "b.flac=||||Song"} << QStringList{}
                                       << "%title%" << QStringList{"Song.flac", "Song.mp3"} << QStringList{};
        // Slashes are dropped from the tag value and from the pattern text alike, so neither can
        // open a folder: "A/B: C?" gives "AB C" and " x/y:z" gives " xyz".
        QTest::newRow("invalid characters") << QStringList{"a.mp3=||||A/B: C?"} << QStringList{} << "%title% x/y:z"
                                            << QStringList{"AB C xyz.mp3"} << QStringList{};
        // A zero-width space, a right-to-left override and a delete character are removed. What is
        // left, "Songgpj.exe", still gets the real suffix .mp3.
        QTest::newRow("characters that do not show")
            << QStringList{QString::fromUtf8("a.mp3=||||So\u200Bng\u202Egpj.exe\x7f")} << QStringList{} << "%title%"
            << QStringList{"Songgpj.exe.mp3"} << QStringList{};
        // The empty album leaves " - Title"; with trimming on, the leading separator goes too.
        QTest::newRow("trimmed separators") << QStringList{"a.mp3=||||Title"} << QStringList{}
                                            << "%album% - %title%" << QStringList{"Title.mp3"} << QStringList{};
        QTest::newRow("counter in table order")
            << QStringList{"c.mp3=||||x", "a.mp3=||||x", "b.mp3=||||x"} << QStringList{} << "%_counter%"
            << QStringList{"1.mp3", "2.mp3", "3.mp3"} << QStringList{};
        // An empty title and one made of dots alone both leave no usable name, so the files keep
        // theirs, with or without a suffix.
        QTest::newRow("no name keeps the name") << QStringList{"a.mp3=||||", "b=||||..."} << QStringList{}
                                                << "%title%" << QStringList{"a.mp3", "b"} << QStringList{};
        QTest::newRow("no suffix numbered without a dot")
            << QStringList{"a=||||n", "b=||||n"} << QStringList{} << "%title%" << QStringList{"n", "n (2)"}
            << QStringList{"n", "n (2)"};
    }

    void targets()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, existing);
        QFETCH(QString, pattern);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, conflicts);
        RenameFixture f;
        f.load(files);
        // Written after load(), which keeps these files out of the table.
        for (QString const& file : existing)
            f.writeFile(file);
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(pattern));
        // Computes at once; setPattern() alone would only start the timer.
        dialog.updatePreview();
        QStringList sortedTargets = targets;
        sortedTargets.sort();
        QCOMPARE(relativeTargets(f, dialog), sortedTargets);
        QCOMPARE(relative(f, dialog.conflictingPaths), conflicts);
        // The warning must appear exactly when there are conflicts.
        QCOMPARE(hasNotification(dialog, MessageType::Warning, QStringLiteral("There is a file name conflict")),
                 !conflicts.isEmpty());
        // Conflicts are solved by numbering, so they warn but do not block the renaming.
        QVERIFY(dialog.okButton->isEnabled());
        // Counters restart with every computation.
        dialog.updatePreview();
        // A counter or a set of taken names carried over from the first run would give other names
        // here.
        QCOMPARE(relativeTargets(f, dialog), sortedTargets);
    }

    void caseInsensitiveConflict()
    {
        // Makes the result independent of the platform the test runs on.
        FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        RenameFixture f;
        f.load({"x.mp3=||||a", "y.MP3=||||A"});
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        dialog.updatePreview();
        QStringList const targets = relativeTargets(f, dialog);
        // "a.mp3" and "A.MP3" differ only in case, so one of them must be numbered. Which one
        // depends on the table order, so both outcomes pass. The suffix keeps its own case either
        // way.
        QVERIFY2(targets == (QStringList{"A (2).MP3", "a.mp3"}) || targets == (QStringList{"A.MP3", "a (2).mp3"}),
                 qPrintable(targets.join('|')));
    }

    void untrimmedName()
    {
        Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, false);
        RenameFixture f;
        f.load({"a.mp3=||||Title"});
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%album% - %title%")));
        dialog.updatePreview();
        // With trimming off the separator stays, but the space in front of it is still removed: "
        // - Title" becomes "- Title".
        QCOMPARE(relativeTargets(f, dialog), QStringList{"- Title.mp3"});
    }

    void unnamedFilesWarned()
    {
        RenameFixture f;
        f.load({"a.mp3=||||", "b.mp3=||||x"});
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        dialog.updatePreview();
        // Only a.mp3 counts: its empty title gives no name, while b.mp3 becomes x.mp3.
        QCOMPARE(dialog.unnamedFileCount, 1);
        QVERIFY(hasNotification(dialog, MessageType::Warning, QStringLiteral("The pattern gives 1 audio files no name")));
    }

    void badPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "The file name pattern is empty.";
        QTest::newRow("blank") << "   " << "The file name pattern is empty.";
        // The closing bracket is missing. The empty text accepts any error message, so the test
        // does not depend on the parser's wording.
        QTest::newRow("does not parse") << "$upper(%title%" << "";
    }

    void badPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, error);
        RenameFixture f;
        f.load({"a.mp3=||||x"});
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(pattern));
        dialog.updatePreview();
        // An unusable pattern leaves no preview and nothing to confirm, unlike a conflict, which
        // is only a warning.
        QCOMPARE(dialog.previewWidget->topLevelItemCount(), 0);
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(hasNotification(dialog, MessageType::Error, error));
    }

    void previewRootsAndHighlights()
    {
        RenameFixture f;
        f.load({"A/a.mp3=||||Song", "A/b.mp3=||||Song", "B/c.mp3=||||Other"});
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        dialog.updatePreview();
        // The targets lie in A and B, so the preview starts at the folder that holds both.
        QCOMPARE(dialog.previewWidget->rootPath(), f.dir.path());
        QStringList paths = dialog.previewWidget->paths();
        paths.sort();
        QCOMPARE(paths, (QStringList{"A/Song (2).mp3", "A/Song.mp3", "B/Other.mp3"}));
        // Only the two conflicting names are coloured; "B/Other.mp3" is not.
        QCOMPARE(highlighted(dialog.previewWidget->topLevelItem(0)), (QStringList{"A/Song (2).mp3", "A/Song.mp3"}));

        RenameFixture one;
        one.load({"A/a.mp3=||||Song"});
        RenameDialog single;
        single.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        single.updatePreview();
        // With all targets in one folder the preview starts there, and its paths no longer contain
        // "A".
        QCOMPARE(single.previewWidget->rootPath(), one.path("A"));
        QCOMPARE(single.previewWidget->paths(), QStringList{"Song.mp3"});
    }

    // The preview's first run waits for the timer, which every edit restarts.
    void previewTimer()
    {
        RenameFixture f;
        f.load({"a.mp3=||||Song"});
        RenameDialog dialog;
        // Already running after construction, so a preview appears even if the pattern is not
        // touched.
        QVERIFY(dialog.previewTimer.isActive());
        QCOMPARE(dialog.previewTimer.interval(), 150);
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        QVERIFY(dialog.previewTimer.isActive());
        // No event loop has run since the dialog was built, so the timer cannot have fired yet.
        // QTRY_COMPARE then runs events until the 150 ms are over.
        QCOMPARE(dialog.previewWidget->topLevelItemCount(), 0);
        QTRY_COMPARE(dialog.previewWidget->paths(), QStringList{"Song.mp3"});
    }

    // OK renames on disk and in the table exactly as previewed, in one step of the history that
    // undo and redo run.
    void renameUndoRedo()
    {
        ScriptedUserPrompt prompt;
        RenameFixture f;
        f.load({"a.mp3=||||Song", "b.mp3=||||Song", "c.mp3=||||Song"});
        // Takes the first free number on disk, so the numbered targets have to skip "(2)".
        f.writeFile(QStringLiteral("Song (2).mp3"));
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        dialog.updatePreview();
        // Saved before accept(), so that disk and table can be held against what the user saw.
        QStringList const previewed = relativeTargets(f, dialog);
        // The fixture writes a file's own name into it as content. Remembering the first row's old
        // name lets the content show later which file ended up as "Song.mp3".
        QString const first = QDir(f.dir.path()).relativeFilePath(f.window.fileModel()->rows().first()->path());
        // As the reader thread does when it loads files (these hold no audio: the read fails).
        for (AudioFile const* file : f.window.fileModel()->rows())
            file->readAttributes();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QStringList expected = previewed + QStringList{"Song (2).mp3"};
        expected.sort();
        QCOMPARE(f.onDisk(), expected);
        QCOMPARE(f.inTable(), previewed);
        // The unrelated file still has its own content, so no move overwrote it.
        QCOMPARE(f.content(QStringLiteral("Song (2).mp3")), QStringLiteral("Song (2).mp3"));
        // The first file in table order keeps the plain name.
        QCOMPARE(f.content(QStringLiteral("Song.mp3")), first);
        // Three moves form one undo step, not three.
        QCOMPARE(f.window.operationQueue()->undoStack().size(), 1);
        QCOMPARE(f.window.operationQueue()->undoStack().first()->description(), QStringLiteral("rename 3 audio files"));
        QVERIFY(prompt.requests.last().kind == QStringLiteral("exec"));
        // The pattern used is stored on acceptance.
        QCOMPARE(BasicNamingPattern::readFromSettings(RenameDialog::patternSetting), advancedScript(QStringLiteral("%title%")));
        // The renamed objects keep their tags and their attributes: the table never reads them
        // again in the GUI thread.
        for (AudioFile const* file : f.window.fileModel()->rows()) {
            QCOMPARE(file->tags().value(AudioTagType::All)->tagString(TagItemType::Title), QStringLiteral("Song"));
            QVERIFY(file->attributesRead());
        }

        // Undo asks for confirmation and blocks until it is answered, so the answer is queued
        // first. Redo below needs one of its own.
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        f.window.operationQueue()->undo();
        // The question names the renaming.
        QVERIFY2(prompt.requests.last().text.contains(QLatin1String("\"rename 3 audio files\"")),
                 qPrintable(prompt.requests.last().text));
        // The names return, while "Song (2).mp3" stays because the renaming did not create it.
        QCOMPARE(f.onDisk(), (QStringList{"Song (2).mp3", "a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(f.inTable(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        f.window.operationQueue()->redo();
        // Redo must give the same names as the first run, including the numbers.
        QCOMPARE(f.onDisk(), expected);
        QCOMPARE(f.inTable(), previewed);
    }

    // A file gone from disk fails its move: it keeps its row under its real path, the others move.
    void failedMoveKeepsRow()
    {
        ScriptedUserPrompt prompt;
        RenameFixture f;
        f.load({"a.mp3=||||One", "b.mp3=||||Two"});
        // Removed after loading, so the table still has a row for it and only the move finds out.
        QFile::remove(f.path(QStringLiteral("b.mp3")));
        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        // No preview has run at this point, so accept() has to compute the targets itself.
        dialog.accept();
        QCOMPARE(f.onDisk(), QStringList{"One.mp3"});
        // "One.mp3" has moved; the other row still shows "b.mp3" and not the planned "Two.mp3".
        QCOMPARE(f.inTable(), (QStringList{"One.mp3", "b.mp3"}));
        QVERIFY(!prompt.requestsOf(QStringLiteral("exec")).isEmpty());
    }

    // Files with unsaved changes: the question names them; "cancel" leaves everything as it was;
    // "save" saves them. These files hold no audio: their tags are written, but reading their audio
    // afterwards logs errors, which are shown; the files count as saved and the rename goes on. A
    // save without errors, then the rename, is checked on real files (app_tools_interop).
    void unsavedChanges_data()
    {
        // The button travels through the test table as an int and is cast back before it is
        // queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QStringList{"a.mp3", "b.mp3"};
        QTest::newRow("save with errors logged") << int(QMessageBox::Save) << true
                                                 << QStringList{"Changed.mp3", "Two.mp3"};
    }

    void unsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(QStringList, names);
        ScriptedUserPrompt prompt;
        RenameFixture f;
        QList<AudioFile*> const files = f.load({"a.mp3=||||One", "b.mp3=||||Two"});
        // Freshly loaded files count as unmodified; otherwise the later count of one changed file
        // would prove nothing.
        QVERIFY(f.window.changeTracker()->modifiedSelection().isEmpty());
        auto* update = new ModelUpdateOperation(f.window.currentSelection());
        // Changes the title of a.mp3 from "One" to "Changed" in memory only, which makes it the
        // one file with unsaved changes.
        update->newAudioTag(files[0])->setTagValue(TagItemType::Title, QStringLiteral("Changed"), 0);
        f.window.operationQueue()->apply(update);
        QVERIFY(!f.window.changeTracker()->modifiedSelection().isEmpty());
        f.window.selectAll();

        RenameDialog dialog;
        dialog.patternEditor->setPattern(advancedScript(QStringLiteral("%title%")));
        prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        // A save runs its writer under the progress window: from a slot of the running event loop.
        AppTestUtil::fromEventLoop([&dialog] { dialog.accept(); });
        QList<ScriptedUserPrompt::Request> const questions = prompt.requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.size(), 1);
        // Two files are selected, but the question counts just the one that was changed.
        QVERIFY(questions.first().text.startsWith(QStringLiteral("You have selected 1 audio file with unsaved changes")));
        QCOMPARE(questions.first().buttons, QMessageBox::Save | QMessageBox::Cancel);
        // Saving and renaming run dialogs through the prompt; after "cancel" none may have been
        // opened.
        QCOMPARE(!prompt.requestsOf(QStringLiteral("exec")).isEmpty(), saved);
        // After a save the changed title gives the name, "Changed.mp3" and not "One.mp3".
        QCOMPARE(f.onDisk(), names);
        QCOMPARE(f.inTable(), names);
        QCOMPARE(dialog.result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
        // The tag edit is one step and the renaming the second; "cancel" leaves only the edit.
        QCOMPARE(f.window.operationQueue()->undoStack().size(), saved ? 2 : 1);
        // After "cancel" the edit must still count as unsaved.
        QCOMPARE(f.window.changeTracker()->modifiedSelection().isEmpty(), saved);
    }

    // The tools commands run their dialogs modally through the prompt and delete them after.
    void commandsOpenDialogs()
    {
        ScriptedUserPrompt prompt;
        RenameFixture f;
        f.load({"a.mp3=||||x"});
        QObject owner;
        auto* actions = new ToolsActions(&owner);
        // Brings the enabled state in line with the loaded files before it is checked.
        actions->updateActions();
        QVERIFY(ToolsActions::renameAction()->isEnabled());
        QVERIFY(ToolsActions::copyToFolderAction()->isEnabled());
        // The prompt records each dialog instead of waiting for a user, so the three triggers
        // return one after the other.
        ToolsActions::renameAction()->trigger();
        ToolsActions::copyToFolderAction()->trigger();
        ToolsActions::moveToFolderAction()->trigger();
        QStringList classes;
        for (ScriptedUserPrompt::Request const& request : prompt.requestsOf(QStringLiteral("exec")))
            classes.append(request.dialogClass);
        // Copying and moving share one dialog class. The names come from the recorded requests, as
        // the dialogs themselves are gone by now.
        QCOMPARE(classes, (QStringList{"RenameDialog", "CopyMoveDialog", "CopyMoveDialog"}));
        // None of the dialogs was accepted, so opening them must leave the disk as it was.
        QCOMPARE(f.onDisk(), QStringList{"a.mp3"});
    }
};

BRINDLE_TEST(TestRenameDialog)
#include "TestRenameDialog.moc"
