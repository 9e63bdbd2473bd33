/*
 * Pastes three lines of clipboard text into the title column, saves the files, and reads the
 * titles back with another tag library. The files are generated in a temporary folder and shown in
 * a test window, whose selection decides where the paste goes. The saved paths are taken from the
 * table's rows, so that each title is compared with the file it was pasted into.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/shell/EditActions.h"
#include "tests/app/shell_interop/MutagenTitles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

// The edit commands on real files: a block pasted from another program's text into the title
// column, saved, reads back the same in another tag library.
class TestPasteAndSave : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        QVERIFY(_dir.isValid());
    }

    void pastedTitlesReachOtherReaders()
    {
        QVERIFY(AppTestUtil::makeAudioFolder(_dir.path()));
        QStringList const paths = AppTestUtil::audioFilesBelow(_dir.path());
        // The paste below covers three rows.
        QVERIFY(paths.size() >= 3);

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        EditActions actions(window.window());
        AudioFileHandler::addAudioFiles(paths, QString());
        QTableView* view = window.tableView();
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->rowCount(), paths.size());
        // A fixed sort order is set before rows are addressed by number.
        view->sortByColumn(0, Qt::AscendingOrder);

        // The last line break ends the third line and does not begin a fourth value: three lines
        // for three selected cells.
        QGuiApplication::clipboard()->setText(QStringLiteral("Ebb\nFlow\nTide line\n"));
        view->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(2, 1)),
                                       QItemSelectionModel::ClearAndSelect);
        // The enabled state is worked out anew after the clipboard and the selection are set;
        // trigger() does nothing on a disabled action.
        actions.updateActions();
        QVERIFY(EditActions::pasteAction()->isEnabled());
        EditActions::pasteAction()->trigger();
        // Block and selection have the same size, so no question may come up.
        QVERIFY(prompt.requests.isEmpty());

        // The files are looked up by row, since the sorted table need not follow the order of
        // paths.
        QList<AudioFile const*> files;
        QStringList pasted;
        for (int row = 0; row < 3; ++row) {
            files.append(window.fileModel()->audioFile(model->index(row, 0)));
            pasted.append(files.last()->path());
        }
        // Saving has to be finished before the other reader opens the files.
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));

        // The script's output is one JSON object, with the path as key and the title as value.
        QJsonObject const titles = QJsonDocument::fromJson(TestSupport::pythonOutput(readTitles, pasted)).object();
        QCOMPARE(titles.value(pasted[0]).toString(), QStringLiteral("Ebb"));
        QCOMPARE(titles.value(pasted[1]).toString(), QStringLiteral("Flow"));
        QCOMPARE(titles.value(pasted[2]).toString(), QStringLiteral("Tide line"));
    }
};

BRINDLE_TEST(TestPasteAndSave)
#include "TestPasteAndSave.moc"
