#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ExtMimeData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/EditActions.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemCategory.h"
#include "tests/app/shell_gui/DefaultTableColumns.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QStandardItem>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <memory>

namespace {

QString undoText(unsigned int id, QString const& description)
{
    return UiString(id).arg(description).toString(true);
}

} // namespace

// The edit commands over real model objects and an offscreen table: their enabling, undo and redo,
// the clipboard commands, paste, swap, the selection commands and deleting tags.
class TestEditActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestMainWindow> window;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    std::unique_ptr<EditActions> actions;

    QTableView* view() const { return window->tableView(); }
    QAbstractItemModel* model() const { return view()->model(); }

    // Files "Album a|Album artist a|Artist a||Title a" for a = 0 .. count-1, loaded without an
    // undo step. Rows are in file-name order.
    void load(int count, std::function<void(AudioTag*, int)> const& extra = {})
    {
        QStringList specs;
        for (int i = 0; i < count; ++i)
            specs.append(QStringLiteral("Album %1|Album artist %1|Artist %1||Title %1").arg(i));
        QList<AudioFile*> const files = AppTestUtil::taggedFiles(specs, nullptr);
        if (extra) {
            for (int i = 0; i < count; ++i)
                extra(files[i]->tag(AudioTagType::All), i);
        }
        AppTestUtil::insertAudioFiles(window.get(), files);
        view()->sortByColumn(FileName, Qt::AscendingOrder);
        window->operationQueue()->clear();
    }

    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    AudioTag const* tagOfRow(int row) const
    {
        return window->fileModel()->audioFile(model()->index(row, 0))->tag(AudioTagType::All);
    }

    void select(QList<QPair<int, int>> const& cells)
    {
        QItemSelection selection;
        for (auto const& [row, column] : cells)
            selection.select(model()->index(row, column), model()->index(row, column));
        view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        actions->updateActions();
    }
    void selectBlock(int top, int left, int bottom, int right)
    {
        view()->selectionModel()->select(QItemSelection(model()->index(top, left), model()->index(bottom, right)),
                                         QItemSelectionModel::ClearAndSelect);
        actions->updateActions();
    }
    int undoSteps() const { return window->operationQueue()->undoStack().size(); }
    int logDialogs() const
    {
        int count = 0;
        for (ScriptedUserPrompt::Request const& request : prompt->requestsOf(QStringLiteral("exec")))
            count += request.dialogClass == QLatin1String("LogMessageDialog") ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void init()
    {
        QGuiApplication::clipboard()->clear();
        window.reset(new TestMainWindow);
        prompt.reset(new ScriptedUserPrompt);
        actions.reset(new EditActions(window->window()));
        window->window()->show();
    }
    void cleanup()
    {
        actions.reset();
        prompt.reset();
        window.reset();
    }

    void treeAndDropDowns()
    {
        QStringList groups;
        for (ActionTree const* group : actions->childTrees())
            groups.append(QString::number(group->actions().size()));
        QCOMPARE(groups.join(QLatin1Char(' ')), QStringLiteral("2 3 3 4 4"));
        QCOMPARE(EditActions::undoAction()->text(), QStringLiteral("Undo"));
        for (QAction* dropDown : {EditActions::editAction(), EditActions::revertAction(), EditActions::deleteAction()}) {
            QVERIFY(dropDown->menu());
            QCOMPARE(dropDown->menu()->actions().size(), 2);
            QCOMPARE(dropDown->property("popupMode").toInt(), 2);
        }
        QCOMPARE(EditActions::editSelectionAction()->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(EditActions::deleteSelectionAction()->shortcut(), QKeySequence(QKeySequence::Delete));
    }

    void undoRedoNameTheirOperation()
    {
        load(3);
        select({{0, Title}});
        QVERIFY(!EditActions::undoAction()->isEnabled());
        QVERIFY(EditActions::undoAction()->whatsThis().isEmpty());

        QGuiApplication::clipboard()->setText(QStringLiteral("Pasted"));
        EditActions::pasteAction()->trigger();
        QCOMPARE(cell(0, Title), QStringLiteral("Pasted"));
        actions->updateActions();
        QVERIFY(EditActions::undoAction()->isEnabled());
        QCOMPARE(EditActions::undoAction()->whatsThis(), undoText(0x72fc5e72, UiString(0xc6c7e335).toString(false)));
        QVERIFY(EditActions::undoAction()->whatsThis().startsWith(QLatin1String("Undo ")));
        QVERIFY(!EditActions::redoAction()->isEnabled());

        EditActions::undoAction()->trigger();
        QCOMPARE(cell(0, Title), QStringLiteral("Title 0"));
        QVERIFY(!window->isBusy());
        QCOMPARE(window->busyCursorCount(), 1);
        actions->updateActions();
        QVERIFY(!EditActions::undoAction()->isEnabled());
        QCOMPARE(EditActions::redoAction()->whatsThis(), undoText(0x74af4aec, UiString(0xc6c7e335).toString(false)));

        EditActions::redoAction()->trigger();
        QCOMPARE(cell(0, Title), QStringLiteral("Pasted"));
    }

    void pasteFollowsTheClipboard()
    {
        load(2);
        select({{1, Album}});
        QVERIFY(!EditActions::pasteAction()->isEnabled());
        // Another program puts text on the clipboard: no other step is needed.
        QGuiApplication::clipboard()->setText(QStringLiteral("From elsewhere"));
        QVERIFY(EditActions::pasteAction()->isEnabled());
        QGuiApplication::clipboard()->clear();
        QVERIFY(!EditActions::pasteAction()->isEnabled());
        // Text lines of different field counts are no grid; a final line break is no line.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc"));
        QVERIFY(!EditActions::pasteAction()->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n"));
        QVERIFY(EditActions::pasteAction()->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("From elsewhere"));
        select({});
        QVERIFY(!EditActions::pasteAction()->isEnabled());
        QVERIFY(!EditActions::copyAction()->isEnabled());
    }

    void copyGivesTheGridInRowOrder()
    {
        load(3);
        selectBlock(0, Title, 1, AlbumArtist);
        EditActions::copyAction()->trigger();
        auto const* data = qobject_cast<ExtMimeData const*>(QGuiApplication::clipboard()->mimeData());
        QVERIFY(data);
        QCOMPARE(data->root()->rows(), 2);
        QCOMPARE(data->root()->columns(), 3);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Title 0\tArtist 0\tAlbum artist 0\nTitle 1\tArtist 1\tAlbum artist 1"));
        QCOMPARE(logDialogs(), 0);
    }

    void nonRectangularCopyAndCutChangeNothing()
    {
        load(3);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        select({{0, Title}, {1, Title}, {1, Artist}});
        EditActions::cutAction()->trigger();
        QCOMPARE(logDialogs(), 1);
        EditActions::copyAction()->trigger();
        QCOMPARE(logDialogs(), 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(cell(1, Artist), QStringLiteral("Artist 1"));
        QCOMPARE(undoSteps(), 0);
    }

    void cutDeletesAfterTheCopy()
    {
        load(3);
        selectBlock(0, Title, 2, Title);
        EditActions::cutAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Title 0\nTitle 1\nTitle 2"));
        for (int row = 0; row < 3; ++row)
            QVERIFY(cell(row, Title).isEmpty());
        QCOMPARE(cell(0, Artist), QStringLiteral("Artist 0"));
        QCOMPARE(undoSteps(), 1);
        QCOMPARE(window->operationQueue()->lastUndoOperation()->description(), UiString(0x1e6ca4db).toString(false));
    }

    void copyAndPasteRoundTrip_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("text") << int(Title);
        QTest::newRow("number") << int(TrackNumber);
        QTest::newRow("date") << int(ReleaseDate);
        QTest::newRow("cover") << int(Cover);
    }
    void copyAndPasteRoundTrip()
    {
        QFETCH(int, column);
        load(2, [](AudioTag* tag, int i) {
            if (i != 0)
                return;
            tag->setTagValue(TagItemType::TrackNumber, 7, 0);
            tag->setTagValue(TagItemType::ReleaseDate, QDateTime(QDate(2004, 5, 17), QTime(0, 0), Qt::UTC), 0);
            tag->setTagItems(TagItemType::Artwork,
                             {new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red)), ArtworkTagType::FrontCover,
                                                 QString())});
        });
        auto const type = TagItemType(window->fileModel()->dataType(model()->index(0, column)).type);
        QVERIFY(!tagOfRow(0)->tagValues(type).isEmpty());
        QVERIFY(tagOfRow(0)->tagValues(type) != tagOfRow(1)->tagValues(type));

        select({{0, column}});
        EditActions::copyAction()->trigger();
        select({{1, column}});
        QVERIFY(EditActions::pasteAction()->isEnabled());
        EditActions::pasteAction()->trigger();
        QCOMPARE(logDialogs(), 0);
        QCOMPARE(tagOfRow(1)->tagValues(type), tagOfRow(0)->tagValues(type));
        QCOMPARE(cell(1, column), cell(0, column));
    }

    void pasteIntoTheTable()
    {
        load(3);
        // A 2 x 2 block into the last row is cut at the table's edge; the pasted cells are selected.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td"));
        select({{2, Title}});
        EditActions::pasteAction()->trigger();
        QCOMPARE(cell(2, Title), QStringLiteral("a"));
        QCOMPARE(cell(2, Artist), QStringLiteral("b"));
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(undoSteps(), 1);
        QModelIndexList selected = view()->selectionModel()->selectedIndexes();
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QModelIndexList{model()->index(2, Title), model()->index(2, Artist)}));

        // The file name column is reported, the tag column is pasted.
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        selectBlock(0, FileName, 0, Title);
        QString const fileName = cell(0, FileName);
        EditActions::pasteAction()->trigger();
        QCOMPARE(logDialogs(), 1);
        QCOMPARE(cell(0, FileName), fileName);
        QCOMPARE(cell(0, Title), QStringLiteral("x"));
        QCOMPARE(undoSteps(), 2);

        // Unusable clipboard content (nothing) changes nothing and shows nothing.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!EditActions::pasteAction()->isEnabled());
        actions->onPaste();
        QCOMPARE(logDialogs(), 1);
        QCOMPARE(undoSteps(), 2);
    }

    void swapTitleWithArtist()
    {
        load(3);
        selectBlock(0, Title, 2, Title);
        QVERIFY(EditActions::swapAction()->isEnabled());
        QStringList labels;
        prompt->dialogHandler = [&labels](QDialog* dialog) {
            auto* tree = dialog->findChild<ModelDataTypeTreeView*>();
            if (!tree || tree->itemForDataType(ModelDataType::tagItem(int(TagItemType::Title))))
                return int(QDialog::Rejected);
            for (QLabel const* label : dialog->findChildren<QLabel*>())
                labels.append(label->text());
            QStandardItem* artist = tree->itemForDataType(ModelDataType::tagItem(int(TagItemType::Artist)));
            tree->setCurrentIndex(artist->index());
            return int(QDialog::Accepted);
        };
        EditActions::swapAction()->trigger();
        QVERIFY(labels.contains(UiString(0x27764991).arg(toUiString(TagItemType::Title)).toString(true)));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(row, Title), QStringLiteral("Artist %1").arg(row));
            QCOMPARE(cell(row, Artist), QStringLiteral("Title %1").arg(row));
        }
        QCOMPARE(undoSteps(), 1);
        QString const description = UiString(0x9de131e0)
                                        .arg(toUiString(TagItemType::Title))
                                        .arg(toUiString(TagItemType::Artist))
                                        .arg(qlonglong(3))
                                        .toString(false);
        actions->updateActions();
        QCOMPARE(EditActions::undoAction()->whatsThis(), undoText(0x72fc5e72, description));

        // Two columns: disabled, and calling it does nothing.
        selectBlock(0, Title, 2, Artist);
        QVERIFY(!EditActions::swapAction()->isEnabled());
        int const dialogs = prompt->requestsOf(QStringLiteral("exec")).size();
        actions->onSwap();
        QCOMPARE(prompt->requestsOf(QStringLiteral("exec")).size(), dialogs);
    }

    void enablingByKindOfCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("tagCommands");
        QTest::newRow("file name") << int(FileName) << false;
        QTest::newRow("title") << int(Title) << true;
    }
    void enablingByKindOfCell()
    {
        QFETCH(int, column);
        QFETCH(bool, tagCommands);
        load(2);
        select({{0, column}});
        QCOMPARE(EditActions::swapAction()->isEnabled(), tagCommands);
        QCOMPARE(EditActions::revertSelectionAction()->isEnabled(), tagCommands);
        QCOMPARE(EditActions::deleteSelectionAction()->isEnabled(), tagCommands);
        for (QAction* action : {EditActions::revertTagAction(), EditActions::deleteTagAction(),
                                EditActions::editTagAction(), EditActions::cutAction(), EditActions::copyAction()})
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!EditActions::nextMatchAction()->isEnabled());
    }

    void invertSelection()
    {
        load(3);
        select({});
        EditActions::invertSelectionAction()->trigger();
        QCOMPARE(view()->selectionModel()->selectedIndexes().size(), 3 * model()->columnCount());
        EditActions::invertSelectionAction()->trigger();
        QVERIFY(view()->selectionModel()->selectedIndexes().isEmpty());

        select({{1, Title}, {2, Album}});
        EditActions::invertSelectionAction()->trigger();
        QVERIFY(!view()->selectionModel()->isSelected(model()->index(1, Title)));
        QVERIFY(view()->selectionModel()->isSelected(model()->index(1, Artist)));
        EditActions::invertSelectionAction()->trigger();
        QCOMPARE(view()->selectionModel()->selectedIndexes().size(), 2);
        QVERIFY(view()->selectionModel()->isSelected(model()->index(2, Album)));
    }

    void deleteEntireTagsLeavesFileNames()
    {
        load(2);
        QString const fileName = cell(0, FileName);
        select({{0, Title}});
        EditActions::deleteTagAction()->trigger();
        QCOMPARE(cell(0, FileName), fileName);
        for (int column : {Title, Artist, AlbumArtist, Album})
            QVERIFY(cell(0, column).isEmpty());
        QCOMPARE(cell(1, Title), QStringLiteral("Title 1"));
        QCOMPARE(undoSteps(), 1);
        actions->updateActions();
        EditActions::undoAction()->trigger();
        QCOMPARE(cell(0, Album), QStringLiteral("Album 0"));

        // The Delete key deletes the selected cells only.
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        select({{1, Artist}});
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_Delete);
        QVERIFY(cell(1, Artist).isEmpty());
        QCOMPARE(cell(1, Title), QStringLiteral("Title 1"));
    }
};

BRINDLE_TEST(TestEditActions)
#include "TestEditActions.moc"
