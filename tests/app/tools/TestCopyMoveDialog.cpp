#include "tests/support/TestSupport.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/tools/CopyMoveDialog.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "tests/app/tools/RenameFixture.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"

#include <QtWidgets/QPushButton>

namespace {

BasicNamingPattern levels(QStringList const& scripts)
{
    BasicNamingPattern pattern{false, {}};
    for (QString const& script : scripts)
        pattern.levels.append(QStringList{script});
    return pattern;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList sorted(QSet<QString> const& set)
{
    return sorted(QStringList(set.values()));
}

bool hasNotification(CopyMoveDialog const& dialog, MessageType type, QString const& start)
{
    for (UserNotification const& notification : dialog.inputStatus().notifications) {
        if (notification.type == type && notification.text.startsWith(start))
            return true;
    }
    return false;
}

struct CopyMoveFixture : RenameFixture
{
    ScriptedUserPrompt prompt;
    QString destination() const { return path(QStringLiteral("out")); }

    void setUp(CopyMoveDialog& dialog, QStringList const& scripts)
    {
        dialog.folderPatternEditor->setRootPath(destination());
        dialog.folderPatternEditor->setPattern(levels(scripts));
        dialog.updatePreview();
    }
};

} // namespace

class TestCopyMoveDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    void init()
    {
        Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, true);
        Settings::setValue(CopyMoveDialog::pathSetting, QString());
        BasicNamingPattern::writeToSettings(BasicNamingPattern(), CopyMoveDialog::patternSetting);
    }

    void construction()
    {
        CopyMoveDialog copy(true);
        QCOMPARE(copy.windowTitle(), QStringLiteral("Copy audio files to folder"));
        QCOMPARE(copy.escapePolicy, 2);
        QVERIFY(copy.folderPatternEditor->rootPath().isEmpty());
        QVERIFY(!copy.okButton->isEnabled());
        QVERIFY(hasNotification(copy, MessageType::Error, QStringLiteral("Please enter a path.")));
        QVERIFY(hasNotification(copy, MessageType::Info, QStringLiteral("To copy,")));
        CopyMoveDialog move(false);
        QCOMPARE(move.windowTitle(), QStringLiteral("Move audio files to folder"));
        QVERIFY(hasNotification(move, MessageType::Info, QStringLiteral("To move,")));

        // Stored folder and pattern are shown; the preview follows 150 ms after the last edit.
        RenameFixture f;
        f.load({"a.mp3=Album||Artist||Song"});
        Settings::setValue(CopyMoveDialog::pathSetting, f.path(QStringLiteral("out")));
        BasicNamingPattern::writeToSettings(levels({"%artist%"}), CopyMoveDialog::patternSetting);
        CopyMoveDialog stored(true);
        QCOMPARE(stored.folderPatternEditor->pattern(), levels({"%artist%"}));
        QVERIFY(stored.okButton->isEnabled());
        QVERIFY(hasNotification(stored, MessageType::Info, QStringLiteral("The directory doesn't exist")));
        QCOMPARE(stored.previewWidget->topLevelItemCount(), 0);
        QTRY_COMPARE(stored.targetPaths, QStringList{"Artist/a.mp3"});
    }

    void destinationErrors()
    {
        RenameFixture f;
        f.load({"a.mp3=||||x"});
        CopyMoveDialog dialog(false);
        dialog.folderPatternEditor->setRootPath(QStringLiteral("relative/dir"));
        dialog.updatePreview();
        QVERIFY(hasNotification(dialog, MessageType::Error, QStringLiteral("The path must be absolute.")));
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(dialog.targetPaths.isEmpty());
        dialog.folderPatternEditor->setRootPath(f.path(QStringLiteral("out")));
        dialog.folderPatternEditor->setPattern(levels({"$upper(%artist%"}));
        dialog.updatePreview();
        QVERIFY(!dialog.okButton->isEnabled());
        QCOMPARE(dialog.previewWidget->topLevelItemCount(), 0);
    }

    // Tag values never put a target outside the destination; empty levels vanish; trimming strips
    // separators around every level.
    void targets_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("pattern");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("no pattern") << QStringList{"in/a.mp3=||||"} << QStringList{} << QStringList{"a.mp3"};
        QTest::newRow("two levels") << QStringList{"in/a.mp3=Alb||Art||"} << QStringList{"%artist%", "%album%"}
                                    << QStringList{"Art/Alb/a.mp3"};
        QTest::newRow("dot dot") << QStringList{"in/a.mp3=..||..||"} << QStringList{"%artist%", "%album%"}
                                 << QStringList{"a.mp3"};
        QTest::newRow("drive") << QStringList{"in/a.mp3=||C:||"} << QStringList{"%artist%"} << QStringList{"C/a.mp3"};
        QTest::newRow("leading slash in the pattern") << QStringList{"in/a.mp3=||x||"} << QStringList{"/%artist%"}
                                                      << QStringList{"x/a.mp3"};
        QTest::newRow("slash in a value") << QStringList{"in/a.mp3=||/x/y||"} << QStringList{"%artist%"}
                                          << QStringList{"xy/a.mp3"};
        QTest::newRow("empty level") << QStringList{"in/a.mp3=Alb||||"} << QStringList{"%artist%", "%album%"}
                                     << QStringList{"Alb/a.mp3"};
        QTest::newRow("backslash in literal text") << QStringList{"in/a.mp3=Alb||Art||"}
                                                   << QStringList{"%artist%\\%album%"} << QStringList{"Art/Alb/a.mp3"};
        QTest::newRow("trimmed level") << QStringList{"in/a.mp3=Alb||||"} << QStringList{"%artist% - %album%"}
                                       << QStringList{"Alb/a.mp3"};
        QTest::newRow("same name from two folders")
            << QStringList{"in/a.mp3=||X||", "in2/a.mp3=||X||"} << QStringList{"%artist%"}
            << QStringList{"X/a (2).mp3", "X/a.mp3"};
    }

    void targets()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, pattern);
        QFETCH(QStringList, targets);
        CopyMoveFixture f;
        f.load(files);
        CopyMoveDialog dialog(true);
        f.setUp(dialog, pattern);
        QCOMPARE(sorted(dialog.targetPaths), targets);
        QVERIFY(dialog.okButton->isEnabled());
        QCOMPARE(dialog.previewWidget->rootPath(), f.destination());
    }

    void ownFolderConflicts()
    {
        CopyMoveFixture f;
        f.load({"out/a.mp3=||||"});
        CopyMoveDialog copy(true);
        f.setUp(copy, {});
        QCOMPARE(copy.targetPaths, QStringList{"a (2).mp3"});
        QCOMPARE(sorted(copy.conflictingPaths), (QStringList{"a (2).mp3", "a.mp3"}));
        QVERIFY(hasNotification(copy, MessageType::Warning, QStringLiteral("There is a file name conflict")));
        CopyMoveDialog move(false);
        f.setUp(move, {});
        QCOMPARE(move.targetPaths, QStringList{"a.mp3"});
        QVERIFY(move.conflictingPaths.isEmpty());
    }

    // Copying makes the missing folders once, outermost first, leaves the table alone, and undo
    // removes exactly what it made.
    void copyAndUndo()
    {
        CopyMoveFixture f;
        f.load({"in/a.mp3=Alb||Art||", "in/b.mp3=Alb||Art||", "in/c.mp3=Other||Art||"});
        f.writeFile(QStringLiteral("out/keep.txt"));
        CopyMoveDialog dialog(true);
        f.setUp(dialog, {"%artist%", "%album%"});
        QStringList const before = f.inTable();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.onDisk(), (QStringList{"in/a.mp3", "in/b.mp3", "in/c.mp3", "out/Art/Alb/a.mp3", "out/Art/Alb/b.mp3",
                                          "out/Art/Other/c.mp3", "out/keep.txt"}));
        QCOMPARE(f.content(QStringLiteral("out/Art/Alb/b.mp3")), QStringLiteral("in/b.mp3"));
        QCOMPARE(f.inTable(), before);
        QCOMPARE(Settings::stringValue(CopyMoveDialog::pathSetting), f.destination());
        QCOMPARE(BasicNamingPattern::readFromSettings(CopyMoveDialog::patternSetting), levels({"%artist%", "%album%"}));

        auto const* fileSystem = qobject_cast<CompoundOperation const*>(f.window.operationQueue()->lastUndoOperation());
        QVERIFY(fileSystem);
        QCOMPARE(fileSystem->description(), QStringLiteral("copy 3 audio files"));
        auto const* steps = qobject_cast<FileSystemOperation const*>(fileSystem->operations().first());
        QStringList created;
        for (FileSystemOperation::AtomicOperation const& step : steps->atomicOperations()) {
            if (step.type == FileSystemOperation::Type::CreateDir)
                created.append(QDir(f.dir.path()).relativeFilePath(step.arg1.toString()));
        }
        // Once each, outermost first, whatever the order of the files.
        QCOMPARE(sorted(created), (QStringList{"out/Art", "out/Art/Alb", "out/Art/Other"}));
        QCOMPARE(created.first(), QStringLiteral("out/Art"));

        f.prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        f.window.operationQueue()->undo();
        QCOMPARE(f.onDisk(), (QStringList{"in/a.mp3", "in/b.mp3", "in/c.mp3", "out/keep.txt"}));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("out/Art"))));
    }

    void moveUndoRedo()
    {
        CopyMoveFixture f;
        f.load({"in/a.mp3=Alb||Art||Song", "in/b.mp3=Alb||Art||"});
        CopyMoveDialog dialog(false);
        f.setUp(dialog, {"%artist%", "%album%"});
        for (AudioFile const* file : f.window.fileModel()->rows())
            file->readAttributes();
        dialog.accept();
        QStringList const moved{"out/Art/Alb/a.mp3", "out/Art/Alb/b.mp3"};
        QCOMPARE(f.onDisk(), moved);
        QCOMPARE(f.inTable(), moved);
        // The moved objects keep the attributes read before.
        for (AudioFile const* file : f.window.fileModel()->rows())
            QVERIFY(file->attributesRead());
        QCOMPARE(f.window.operationQueue()->lastUndoOperation()->description(), QStringLiteral("move 2 audio files"));
        f.prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        f.window.operationQueue()->undo();
        QVERIFY2(f.prompt.requests.last().text.contains(QLatin1String("\"move 2 audio files\"")),
                 qPrintable(f.prompt.requests.last().text));
        QCOMPARE(f.onDisk(), (QStringList{"in/a.mp3", "in/b.mp3"}));
        QCOMPARE(f.inTable(), (QStringList{"in/a.mp3", "in/b.mp3"}));
        f.prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        f.window.operationQueue()->redo();
        QCOMPARE(f.onDisk(), moved);
        QCOMPARE(f.inTable(), moved);
    }

    // A path component that is a regular file fails the move also for root: the problems
    // message, and the file stays in the table under its real path.
    void failingStep()
    {
        CopyMoveFixture f;
        f.load({"in/a.mp3=||Blocked||", "in/b.mp3=||Free||"});
        f.writeFile(QStringLiteral("out/Blocked"));
        CopyMoveDialog dialog(false);
        f.setUp(dialog, {"%artist%", "sub"});
        // The component "Blocked" is a regular file: no conflict on the file name is seen.
        QCOMPARE(sorted(dialog.targetPaths), (QStringList{"Blocked/sub/a.mp3", "Free/sub/b.mp3"}));
        dialog.accept();
        QCOMPARE(f.onDisk(), (QStringList{"in/a.mp3", "out/Blocked", "out/Free/sub/b.mp3"}));
        QCOMPARE(f.inTable(), (QStringList{"in/a.mp3", "out/Free/sub/b.mp3"}));
        QList<ScriptedUserPrompt::Request> const shown = f.prompt.requestsOf(QStringLiteral("exec"));
        QVERIFY(!shown.isEmpty());
    }
};

BRINDLE_TEST(TestCopyMoveDialog)
#include "TestCopyMoveDialog.moc"
