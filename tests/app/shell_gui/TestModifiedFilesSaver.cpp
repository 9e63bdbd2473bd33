#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "basalkit/messages/BufferedLogger.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

// The step before the commands that move files on disk: unsaved files are saved first, or the
// command stops.
class TestModifiedFilesSaver : public QObject
{
    Q_OBJECT

    // Two files in the window, the first with an unsaved title.
    static QList<AudioFile*> loadWithOneEdit(TestMainWindow& window, QObject* owner)
    {
        QList<AudioFile*> const files = AppTestUtil::taggedFiles({"A|A|A||One", "A|A|A||Two"}, owner);
        AppTestUtil::insertAudioFiles(&window, files);
        for (AudioFile* file : files)
            window.changeTracker()->onAudioFileLoaded(file);
        window.selectAll();
        auto* edit = new ModelUpdateOperation(window.currentSelection());
        edit->newAudioTag(files[0])->setTagValue(TagItemType::Title, QStringLiteral("Changed"), 0);
        window.operationQueue()->apply(edit);
        return files;
    }

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // Only the unsaved files count: none among them, no question.
    void nothingUnsavedAsksNothing()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QObject owner;
        QList<AudioFile*> const files = loadWithOneEdit(window, &owner);
        BufferedLogger logger;
        QVERIFY(ModifiedFilesSaver::saveModifiedFilesFirst(window.window(), {files[1]}, logger));
        QVERIFY(prompt.requests.isEmpty());
    }

    // The question takes the title of the parent's window, or the main window's without a parent;
    // Cancel stops the caller and saves nothing.
    void questionTitle_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<QString>("title");
        QTest::newRow("over a dialog") << true << "Rename files";
        QTest::newRow("without a parent") << false << "Brindletune";
    }

    void questionTitle()
    {
        QFETCH(bool, withParent);
        QFETCH(QString, title);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QObject owner;
        QList<AudioFile*> const files = loadWithOneEdit(window, &owner);
        QDialog dialog(window.window());
        dialog.setWindowTitle(QStringLiteral("Rename files"));
        prompt.buttonAnswers.enqueue(QMessageBox::Cancel);
        BufferedLogger logger;
        QVERIFY(!ModifiedFilesSaver::saveModifiedFilesFirst(withParent ? &dialog : nullptr,
                                                            AppTestUtil::constFiles(files), logger));
        QCOMPARE(prompt.requests.size(), 1);
        QCOMPARE(prompt.requests.first().title, title);
        QVERIFY(prompt.requests.first().text.startsWith(QStringLiteral("You have selected 1 audio file with unsaved changes")));
        QCOMPARE(prompt.requests.first().buttons, QMessageBox::Save | QMessageBox::Cancel);
        QVERIFY(window.changeTracker()->modifiedSelection().contains(files[0]));
    }
};

BRINDLE_TEST(TestModifiedFilesSaver)
#include "TestModifiedFilesSaver.moc"
