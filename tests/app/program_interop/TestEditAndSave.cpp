#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/FileActions.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/program_interop/ProgramSession.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

namespace {

using Fields = QHash<QString, QMap<QString, QStringList>>;

// Fields every save writes beside the ones edited, as the tag formats ask: the list of single
// artists ("ARTISTS", the ID3v2 "Artists" entry, the iTunes "ARTISTS" atom) and, in Vorbis
// comments, the track count under its second name. Their values follow from the file's own.
bool isDerivedField(QString const& key, QStringList const& values, QMap<QString, QStringList> const& fields)
{
    if (key.endsWith(QLatin1String("artists"))) {
        for (QString const& artist : {QStringLiteral("artist"), QStringLiteral("tpe1"), QStringLiteral("\u00a9art")}) {
            if (fields.contains(artist))
                return fields.value(artist) == values;
        }
        return false;
    }
    if (key == QLatin1String("totaltracks")) {
        QString const total = fields.contains(QStringLiteral("tracktotal"))
            ? fields.value(QStringLiteral("tracktotal")).value(0)
            : fields.value(QStringLiteral("tracknumber")).value(0).section(QLatin1Char('/'), 1);
        return !total.isEmpty() && values == QStringList{total};
    }
    return false;
}

// Where the fields of the files differ from what was expected: each field of `before` holding
// exactly the value `from` of its file must now hold `to`, every other field must be as it was,
// and no field may be new but the derived ones.
QString fieldDifferences(Fields const& before, Fields const& after, QHash<QString, QPair<QString, QString>> const& edits)
{
    QStringList differences;
    for (auto file = before.begin(); file != before.end(); ++file) {
        QMap<QString, QStringList> expected = file.value();
        if (edits.contains(file.key())) {
            QPair<QString, QString> const edit = edits.value(file.key());
            bool found = false;
            for (auto field = expected.begin(); field != expected.end(); ++field) {
                if (field.value() == QStringList{edit.first}) {
                    field.value() = QStringList{edit.second};
                    found = true;
                }
            }
            if (!found)
                differences.append(QStringLiteral("%1: no field holds '%2'").arg(file.key(), edit.first));
        }
        QMap<QString, QStringList> const actual = after.value(file.key());
        QStringList keys = expected.keys() + actual.keys();
        keys.removeDuplicates();
        for (QString const& key : keys) {
            if (!expected.contains(key) && isDerivedField(key, actual.value(key), actual))
                continue;
            if (expected.value(key) != actual.value(key)) {
                differences.append(QStringLiteral("%1 [%2]: expected '%3', found '%4'")
                                       .arg(QFileInfo(file.key()).fileName(), key, expected.value(key).join('|'),
                                            actual.value(key).join('|')));
            }
        }
    }
    return differences.join('\n');
}

LineTagEditorWidget* dockEditor(AppMainWindow* window, TagItemType type)
{
    auto* dock = qobject_cast<MultiTagEditorDockWidget*>(window->docks()->tagEditorDock());
    if (!dock)
        return nullptr;
    for (TagEditorWidget* editor : dock->editorWidget()->tagEditorWidgets()) {
        if (editor->tagItemType() == type)
            return qobject_cast<LineTagEditorWidget*>(editor);
    }
    return nullptr;
}

} // namespace

// The program as a user works with it: a title typed into its table cell, an album set for
// several files in the tag editor dock, both saved by the save command; other readers see exactly
// those changes and the audio is untouched. Undoing both and saving again brings the files back.
class TestEditAndSave : public QObject
{
    Q_OBJECT

    ProgramSession session;

private slots:
    void initTestCase()
    {
        QVERIFY(session.start());
        // The tagging date would be one more field written by every save.
        Settings::setValue(QStringLiteral("tagging/updateTaggingDate"), false);
    }

    void editInCellAndDockThenSave()
    {
        QStringList const all = session.makeFolder();
        QVERIFY(!all.isEmpty());
        QStringList const album = all.filter(QStringLiteral("Harbour Lights/"));
        QCOMPARE(album.size(), 4); // mp3, flac, ogg, opus
        QString const mp3 = album.filter(QStringLiteral(".mp3")).value(0);
        QStringList const others = QStringList(album).filter(QRegularExpression(QStringLiteral("\\.(flac|ogg|opus)$")));
        QStringList const paths = album + all.filter(QStringLiteral(".m4a"));
        QVERIFY(session.load(paths));
        AppMainWindow* window = session.window();
        OperationQueue* queue = window->services()->operationQueue();
        int const history = queue->undoStack().size();
        Fields const before = ProgramSession::mutagenFields(paths);
        QHash<QString, QByteArray> md5;
        for (QString const& path : paths)
            md5.insert(path, ProgramSession::audioMd5(path));

        // F2 on the title cell, type, Enter: one undo step, the cell shown modified.
        ModelDataType const title = ProgramSession::tagField(int(TagItemType::Title));
        ModelDataType const artist = ProgramSession::tagField(int(TagItemType::Artist));
        ModelDataType const albumField = ProgramSession::tagField(int(TagItemType::Album));
        session.select({mp3}, {title});
        QTableView* view = window->services()->tableView();
        QModelIndex const titleCell = session.cell(mp3, title);
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(view->indexWidget(titleCell));
        auto* line = view->indexWidget(titleCell)->findChild<QLineEdit*>();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Night Train"));
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Night Train (Live)"));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(queue->undoStack().size(), history + 1);
        QTRY_VERIFY(!view->indexWidget(titleCell));
        QCOMPARE(session.cellText(mp3, title), QStringLiteral("Night Train (Live)"));
        QVERIFY(window->services()->changeTracker()->modifiedSelection().contains(session.file(mp3), title));
        QVERIFY(!window->services()->changeTracker()->modifiedSelection().contains(session.file(mp3), artist));
        QVERIFY(session.cell(mp3, title).data(Qt::BackgroundRole) != session.cell(mp3, artist).data(Qt::BackgroundRole));

        // The album of three files typed into the dock and left pending: the save command applies it first.
        session.select(others, {albumField});
        LineTagEditorWidget* albumEditor = dockEditor(window, TagItemType::Album);
        QVERIFY(albumEditor);
        QTRY_COMPARE(albumEditor->inputLines().size(), 1);
        auto* albumLine = qobject_cast<QLineEdit*>(albumEditor->inputLines().first()->editor);
        QVERIFY(albumLine);
        QTRY_COMPARE(albumLine->text(), QStringLiteral("Harbour Lights"));
        QTest::mouseClick(albumLine, Qt::LeftButton);
        albumLine->selectAll();
        QTest::keyClicks(albumLine, QStringLiteral("Harbour Lights (Remastered)"));
        QCOMPARE(queue->undoStack().size(), history + 1);

        ProgramSession::runCommand(FileActions::saveAllAction());
        QCOMPARE(queue->undoStack().size(), history + 2);
        QVERIFY(window->services()->changeTracker()->modifiedSelection().isEmpty());
        for (QString const& path : others)
            QCOMPARE(session.cellText(path, albumField), QStringLiteral("Harbour Lights (Remastered)"));

        QHash<QString, QPair<QString, QString>> edits{{mp3, {"Night Train", "Night Train (Live)"}}};
        for (QString const& path : others)
            edits.insert(path, {"Harbour Lights", "Harbour Lights (Remastered)"});
        QString const differences = fieldDifferences(before, ProgramSession::mutagenFields(paths), edits);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        for (QString const& path : paths)
            QCOMPARE(ProgramSession::audioMd5(path), md5.value(path));

        // Both edits undone and saved again: every file reads as it did before.
        queue->undo();
        queue->undo();
        QCOMPARE(session.cellText(mp3, title), QStringLiteral("Night Train"));
        ProgramSession::runCommand(FileActions::saveAllAction());
        QString const restored = fieldDifferences(before, ProgramSession::mutagenFields(paths), {});
        QVERIFY2(restored.isEmpty(), qPrintable(restored));
    }
};

BRINDLE_TEST(TestEditAndSave)
#include "TestEditAndSave.moc"
