/*
 * Exercises the album cover editor from outside: audio files are built in code, an editor is
 * opened on them, a command is triggered, and the editor, the clipboard or the files are then
 * compared with what is expected. An edit stays pending in the editor until apply() hands it to an
 * operation queue, which changes the files and can undo the step; in the dock test the dock does
 * this by itself. Commands that ask for a path or open a dialog get their answers from a scripted
 * prompt, which must be prepared before the command is triggered. The clipboard and the download
 * hook are shared by the whole process, so they are reset before each test.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/ArtworkDataTransfer.h"
#include "app/editors/ArtworkDetailsWidget.h"
#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkLabel.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ExtMimeData.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "app/shell/common/ActionTree.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/TaskWidget.h"
#include "tests/app/editors/CoverFixture.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <memory>

using namespace CoverFixture;
using namespace EditorFixture;
using A = ArtworkEditorCommands;

// Test columns are stored through Qt's meta type system, which needs this declaration before
// preview_data() and preview() use the type. It has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QMargins)

namespace {

// The commands as letters, in the order of ArtworkEditorCommands::Command.
char const commandLetters[] = "DIECYPRSVOLTFH";

// Turns the state of the actions into one string that can be compared in a single step. With
// enabled false it lists the visible commands; with enabled true, those both visible and enabled,
// so a hidden command is left out of both results.
QString commandSet(ArtworkTagEditorWidget* editor, bool enabled)
{
    QString result;
    // The loop index serves as command number and as position in commandLetters. A new command
    // therefore needs its letter at the same place in that array, and the strings in
    // commandTable_data() follow the same order.
    for (int i = 0; i < A::CommandCount; ++i) {
        QAction* action = editor->commands()->action(A::Command(i));
        if (action->isVisible() && (!enabled || action->isEnabled()))
            result += QLatin1Char(commandLetters[i]);
    }
    return result;
}

// Gives the image bytes of one cover, or an empty array when the file has fewer covers, so that a
// missing cover fails the comparison instead of stopping the run. The index must not be negative,
// since only the upper end is checked.
QByteArray bytesOf(AudioFile const* file, int index)
{
    QList<ArtworkTagItem const*> const list = covers(file);
    return index < list.size() ? list.at(index)->image.data() : QByteArray();
}

// An empty undo stack gives an empty string, so a command that recorded nothing shows up as a
// plain text mismatch and no null operation is dereferenced.
QString lastUndoText(OperationQueue const& queue)
{
    return queue.lastUndoOperation() ? queue.lastUndoOperation()->description() : QString();
}

} // namespace

// The album cover editor: its commands per editor type and state, the preview, and what each
// command does to the files' covers.
class TestArtworkTagEditor : public QObject
{
    Q_OBJECT

    // The editors the download command ran from.
    QList<QWidget*> downloadsFrom;

private slots:
    // Runs once before the tests. Labels and undo descriptions are compared as English text
    // further down, so the language has to be set before an editor is created.
    void initTestCase()
    {
        useEnglishTexts();
        // QVERIFY leaves the function when it fails, so the two lines below dereference the
        // factory only when it exists. Together they pin that covers can be edited in the dock but
        // not in place.
        QVERIFY(TagEditorWidget::findFactory(TagItemType::Artwork));
        QVERIFY(!TagEditorWidget::findFactory(TagItemType::Artwork)->supportsInPlace);
        QVERIFY(TagEditorWidget::findFactory(TagItemType::Artwork)->supportsDock);
    }

    // QtTest calls this before each test function and before each data row, so no row sees the
    // clipboard or the recorded downloads of the one before it. The rows of commandTable() depend
    // on that: they expect Paste to be disabled, which needs an empty clipboard.
    void init()
    {
        // The hook replaces the real download with a note of which editor asked for it, so the
        // test can check that the command ran, and for whom, without a network.
        ArtworkEditorCommands::downloadCommand = [this](QWidget* editor) { downloadsFrom.append(editor); };
        downloadsFrom.clear();
        QApplication::clipboard()->clear();
        // Comes after the clear, so that a check made from here on looks at the emptied clipboard.
        ArtworkDataTransfer::invalidateClipboardCheck();
    }

    // Visible and enabled commands (letters D download, I add, E save as file, C cut, Y copy, P paste,
    // R remove, S resize, V convert, O rearrange, L storage location, T properties, F full size,
    // H the drag-and-drop hint) per editor type and state; what the preview shows.
    void commandTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("shown"); // task panel, image, different or invalid
        // The enum values travel as int because the column is declared as int; the test functions
        // cast them back to TagEditorType.
        int const dock = int(TagEditorType::Dock);
        int const all = int(TagEditorType::AllValues);
        int const first = int(TagEditorType::FirstValue);
        int const append = int(TagEditorType::AppendValue);
        // O and P are visible in the dock but enabled in no row of this table: no file here has
        // more than one cover to rearrange, and init() leaves the clipboard empty. rearrange() and
        // paste() cover the enabled cases.
        QTest::newRow("dock, no cover") << dock << "none" << "DIECYPRSVOLTFH" << "DIH" << "tasks";
        QTest::newRow("dock, common") << dock << "common" << "DIECYPRSVOLTFH" << "DIECYRSVLTFH" << "image";
        // Compared with the common cover, E, C, Y and F drop out: saving, cutting, copying and
        // full size need one picture with bytes. Remove, resize, convert and storage location
        // stay, as they can work on each file's own cover. The row without bytes loses the same
        // four.
        QTest::newRow("dock, different") << dock << "different" << "DIECYPRSVOLTFH" << "DIRSVLTH" << "different";
        QTest::newRow("dock, no bytes") << dock << "nobytes" << "DIECYPRSVOLTFH" << "DIRSVLTH" << "invalid";
        // Here T is not even visible, because this editor type shows the properties form beside
        // the preview. D is visible but stays disabled, which downloadOnlyInDock() looks at more
        // closely.
        QTest::newRow("all values, no cover") << all << "none" << "DIECYPRSVOLFH" << "IH" << "tasks";
        QTest::newRow("all values, common") << all << "common" << "DIECYPRSVOLFH" << "IECYRSVLFH" << "image";
        // The editors for a single value offer no command that changes the number of covers, so D,
        // I, C, P, R and O are gone. They also show no task panel: without a cover the preview
        // says invalid instead.
        QTest::newRow("first value, no cover") << first << "none" << "EYSVLFH" << "SVLH" << "invalid";
        QTest::newRow("first value, different") << first << "different" << "EYSVLFH" << "SVLH" << "different";
        // The preview has an image, yet only the drag-and-drop hint is enabled. What is shown and
        // what may be done are therefore separate decisions.
        QTest::newRow("append value, common") << append << "common" << "EYSVLFH" << "H" << "image";
    }

    // Builds two files in the state named by the row, opens the editor on both, and compares
    // commands, preview and the widgets around it.
    void commandTable()
    {
        QFETCH(int, type);
        QFETCH(QString, state);
        QFETCH(QString, visible);
        QFETCH(QString, enabled);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // Owner and model are declared before the window, and locals are destroyed in reverse
        // order, so the editor inside the window goes before the files and the model it works on.
        // The other tests keep the same order.
        QObject owner;
        EditorTestModel model;
        CodedImage const red = encoded(QSize(40, 40), "PNG", Qt::red);
        CodedImage const blue = encoded(QSize(40, 40), "PNG", Qt::blue);
        QList<AudioFile*> files;
        for (int i = 0; i < 2; ++i) {
            // A fresh list for each file. The state "none" matches no branch and leaves it empty;
            // "different" gives red to file 0 and blue to file 1; "nobytes" links to an image that
            // is never written to the temporary folder.
            QList<TagItem*> items;
            if (state == QLatin1String("common"))
                items.append(cover(red));
            else if (state == QLatin1String("different"))
                items.append(cover(i == 0 ? red : blue));
            else if (state == QLatin1String("nobytes"))
                items.append(new ArtworkTagItem(dir.filePath(QStringLiteral("a.mp3")), QStringLiteral("missing.jpg"),
                                                ArtworkTagType::FrontCover, QString()));
            files.append(coverFile(dir.filePath(QStringLiteral("%1.mp3").arg(i)), items, &owner));
        }
        QWidget window;
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType(type), &model, files, &window);
        // A widget counts as visible only when its parents are shown too, so without this the
        // checks on the task panel, the tool bar and the details form would all see hidden
        // widgets.
        window.show();
        // The main window appends the root of the commands to its own.
        QCOMPARE(editor->findChildren<ActionTree*>(QString(), Qt::FindDirectChildrenOnly),
                 QList<ActionTree*>{editor->commands()->actionTree()});
        QCOMPARE(editor->commands()->actionTree()->childTrees().size(), 4);
        QCOMPARE(commandSet(editor, false), visible);
        QCOMPARE(commandSet(editor, true), enabled);
        // The task panel is asked first, because the preview stack has a current page even while
        // it is hidden. A page that is not the artwork label is taken as a QLabel, so the cast
        // holds only as long as the remaining pages are labels; their text tells different from
        // invalid.
        QString actual;
        if (editor->widgets().taskWidget->isVisible())
            actual = QStringLiteral("tasks");
        else if (editor->widgets().previewStack->currentWidget() == editor->widgets().artworkLabel)
            actual = QStringLiteral("image");
        else if (static_cast<QLabel*>(editor->widgets().previewStack->currentWidget())->text() == TagEditorWidget::differentText())
            actual = QStringLiteral("different");
        else
            actual = QStringLiteral("invalid");
        QCOMPARE(actual, shown);
        // The task panel and the tool bar exclude each other: an editor with nothing to show
        // offers its commands as a list of tasks instead.
        QCOMPARE(editor->widgets().toolBar->isVisible(), shown != QLatin1String("tasks"));
        if (shown == QLatin1String("tasks")) {
            QCOMPARE(editor->widgets().taskWidget->headerLabel->text(), QStringLiteral("No album cover present."));
            QStringList rows;
            // findChildren() also returns hidden and disabled labels, so the same four rows are
            // expected from the dock and the dialog, including the paste row while Paste is
            // disabled. The header, empty labels and labels that hold a picture are skipped, and
            // the rich text is reduced to plain text before comparing.
            for (QLabel* label : editor->widgets().taskWidget->findChildren<QLabel*>()) {
                if (!label->text().isEmpty() && label != editor->widgets().taskWidget->headerLabel && label->pixmap(Qt::ReturnByValue).isNull())
                    rows.append(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
            }
            QCOMPARE(rows, QStringList({QStringLiteral("Download album cover."), QStringLiteral("Add album cover from file."),
                                        QStringLiteral("Paste album cover from the clipboard."),
                                        QStringLiteral("Drag and drop an album cover here.")}));
        }
        // The byte count depends on the image encoder, so the expected text is built from the
        // encoded data with the formatter used for sizes and not written as a fixed number.
        if (shown == QLatin1String("image") && TagEditorType(type) == TagEditorType::Dock)
            QCOMPARE(editor->widgets().infoLabel->text(), QStringLiteral("PNG, 40 x 40 pixels, %1").arg(UiString::fromSize(red.data().size()).toString(false)));
        if (TagEditorType(type) == TagEditorType::AllValues)
            QCOMPARE(editor->widgets().detailsWidget->isVisible(), shown != QLatin1String("tasks"));
    }

    // The download applies to the main window's files by itself: only the dock offers it, since a
    // dialog's OK would write its own older covers over the download.
    void downloadOnlyInDock_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("runs");
        QTest::newRow("dock") << int(TagEditorType::Dock) << true;
        QTest::newRow("multi-tag editor dialog") << int(TagEditorType::AllValues) << false;
    }
    // Checks the command twice, once through the state of its action and once by calling its slot.
    void downloadOnlyInDock()
    {
        QFETCH(int, type);
        QFETCH(bool, runs);
        QObject owner;
        EditorTestModel model;
        QWidget window;
        ArtworkTagEditorWidget* editor = CoverFixture::editor(
            TagEditorType(type), &model, {coverFile(QStringLiteral("/m/a.mp3"), {}, &owner)}, &window);
        QAction* download = editor->commands()->action(ArtworkEditorCommands::Download);
        // An action's visibility is its own property and does not depend on a shown window, so
        // this test can leave the window hidden.
        QVERIFY(download->isVisible());
        QCOMPARE(download->isEnabled(), runs);
        // Triggering a disabled action does nothing, so the slot is called directly. This shows
        // that the command itself refuses to run in the dialog and does not rely on the disabled
        // action alone.
        editor->commands()->onDownloadArtwork();
        QCOMPARE(downloadsFrom, runs ? QList<QWidget*>{editor} : QList<QWidget*>{});
    }

    // Large covers are scaled to fit the 160 x 160 preview; the free space becomes margins, the odd
    // pixel going right or down.
    void preview_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QMargins>("margins");
        // 160 / 1000 = 0.16 is the smaller factor, so 1000 x 500 becomes 160 x 80. The 80 free
        // rows are split into 40 above and 40 below, and no columns are left over.
        QTest::newRow("wide") << QSize(1000, 500) << QSize(160, 80) << QMargins(0, 40, 0, 40);
        // A cover smaller than the preview is not enlarged. Free width 160 - 100 = 60 gives 30 and
        // 30; free height 160 - 99 = 61 gives 30 above and 31 below.
        QTest::newRow("small, odd") << QSize(100, 99) << QSize(100, 99) << QMargins(30, 30, 30, 31);
    }

    // The window is never shown, so the scaled picture and the margins must be ready once the
    // files are loaded and not only at the first paint.
    void preview()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        QFETCH(QMargins, margins);
        QObject owner;
        EditorTestModel model;
        QWidget window;
        ArtworkTagEditorWidget* editor = CoverFixture::editor(
            TagEditorType::Dock, &model, {coverFile(QStringLiteral("/m/a.mp3"), {cover(encoded(size, "PNG"))}, &owner)},
            &window);
        QCOMPARE(editor->widgets().artworkLabel->pixmap(Qt::ReturnByValue).size(), shown);
        QCOMPARE(editor->widgets().artworkLabel->contentsMargins(), margins);
    }

    // In the dock the editor asks the height of what it shows: the empty editor's task list less
    // than a cover with its tool bar and navigation, and each state all its widgets need.
    void dockHeightFollowsContent()
    {
        QObject owner;
        EditorTestModel model;
        QWidget window;
        AudioFile* empty = coverFile(QStringLiteral("/m/a.mp3"), {}, &owner);
        AudioFile* two = coverFile(QStringLiteral("/m/b.mp3"),
                                   {cover(encoded(QSize(8, 8), "PNG", Qt::red)), cover(encoded(QSize(8, 8), "PNG", Qt::blue))},
                                   &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {empty}, &window);
        window.show();
        ArtworkTagEditorWidget::Widgets const& w = editor->widgets();
        QVERIFY(w.taskWidget->isVisible());
        // Kept for the last step, where the editor returns to the same empty file and must ask for
        // exactly this height again.
        int const emptyHeight = editor->minimumHeight();
        QVERIFY(emptyHeight >= w.taskWidget->sizeHint().height());
        // The minimum and the preferred height agree, so the dock neither squeezes the content nor
        // reserves more than it needs.
        QCOMPARE(emptyHeight, editor->sizeHint().height());

        // The same editor is loaded with another file instead of creating a new one, because the
        // height has to change on a live widget. Two covers are needed for the navigation buttons
        // to appear.
        editor->setSelection(cells(&model, {two}, TagItemType::Artwork));
        QVERIFY(w.previewStack->isVisible() && w.nextButton->isVisible());
        int const coverHeight = editor->minimumHeight();
        QVERIFY2(emptyHeight < coverHeight, qPrintable(QStringLiteral("%1, %2").arg(emptyHeight).arg(coverHeight)));
        // A lower bound only: tool bar, preview, position label and buttons lie below one another,
        // and spacing or further widgets may add to the sum.
        QVERIFY(coverHeight >= w.toolBar->sizeHint().height() + w.previewStack->height()
                                   + w.positionLabel->sizeHint().height() + w.nextButton->sizeHint().height());

        // Going back must shrink the minimum as well. A height that only ever grew would pass the
        // checks above and fail here.
        editor->setSelection(cells(&model, {empty}, TagItemType::Artwork));
        QCOMPARE(editor->minimumHeight(), emptyHeight);
    }

    // Three positions: the position label and the buttons; removing the last goes to the new last,
    // removing the only one leaves none.
    void navigationAndRemove()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"),
                                    {cover(encoded(QSize(8, 8), "PNG", Qt::red)), cover(encoded(QSize(8, 8), "PNG", Qt::green)),
                                     cover(encoded(QSize(8, 8), "PNG", Qt::blue))},
                                    &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        window.show();
        QVERIFY(editor->widgets().positionLabel->isVisible());
        QCOMPARE(editor->widgets().positionLabel->text(), QStringLiteral("Album cover 1 of 3"));
        QVERIFY(!editor->widgets().previousButton->isEnabled());
        // Two steps lead from index 0 to index 2, the last of three. The index counts from 0 while
        // the label counts from 1.
        editor->widgets().nextButton->click();
        editor->widgets().nextButton->click();
        QCOMPARE(editor->editState().currentIndex(), 2);
        QVERIFY(!editor->widgets().nextButton->isEnabled());
        QVERIFY(editor->widgets().previousButton->isEnabled());
        // Created only after the navigation, so it counts the edits alone: one removal, one
        // signal.
        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        editor->commands()->action(A::Remove)->trigger();
        QCOMPARE(finished.count(), 1);
        // Index 2 no longer exists once two covers are left, so the editor falls back to index 1.
        // The next removal leaves a single cover, which hides the position label, and the third
        // leaves none, which is index -1.
        QCOMPARE(editor->editState().currentIndex(), 1);
        QCOMPARE(editor->values().description(), QStringLiteral("remove album cover from file a.mp3"));
        editor->commands()->action(A::Remove)->trigger();
        QVERIFY(!editor->widgets().positionLabel->isVisible());
        editor->commands()->action(A::Remove)->trigger();
        QCOMPARE(editor->editState().currentIndex(), -1);
        // The three removals have gathered in the editor until now; this writes them to the file
        // together.
        QVERIFY(apply(editor, queue));
        QVERIFY(covers(file).isEmpty());
    }

    // Add from file while 2 of 3 is current: the new cover becomes position 2 in every file, front
    // cover, with the file's bytes unchanged; one undo step brings the old covers back. With no cover
    // at all it becomes position 1.
    void addFromFile()
    {
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        CodedImage const added = encoded(QSize(30, 20), "JPEG", Qt::magenta, 70);
        QString const path = dir.filePath(QStringLiteral("new.jpg"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(added.data());
        // Closing the file flushes its content, so the import below reads all the bytes and not a
        // part still held in the buffer.
        out.close();
        QList<AudioFile*> files;
        for (int i = 0; i < 2; ++i) {
            // The old covers are back covers on purpose: the front cover type checked on the new
            // one then cannot have been taken over from a neighbour.
            files.append(coverFile(QStringLiteral("/m/%1.mp3").arg(i),
                                   {cover(encoded(QSize(8, 8), "PNG", Qt::red), ArtworkTagType::BackCover),
                                    cover(encoded(QSize(8, 8), "PNG", Qt::green), ArtworkTagType::BackCover),
                                    cover(encoded(QSize(8, 8), "PNG", Qt::blue), ArtworkTagType::BackCover)},
                                   &owner));
        }
        QByteArray const second = bytesOf(files.at(0), 1);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        editor->onShowNextArtwork();
        // The answer must be queued before the trigger, because the command asks for the path and
        // finishes within that call.
        prompt.pathAnswers.enqueue({path});
        editor->commands()->action(A::Import)->trigger();
        QCOMPARE(prompt.requestsOf(QStringLiteral("openFileName")).size(), 1);
        QVERIFY(prompt.requestsOf(QStringLiteral("openFileName")).first().filter.contains(QStringLiteral("*.jpg")));
        // The index stays 1, but it now means the added cover. The cover that was there moves to
        // index 2, which the comparison with its saved bytes confirms below.
        QCOMPARE(editor->editState().currentIndex(), 1);
        QVERIFY(apply(editor, queue));
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(lastUndoText(queue), QStringLiteral("add album cover to 2 files"));
        for (AudioFile* file : files) {
            QCOMPARE(covers(file).size(), 4);
            QCOMPARE(covers(file).at(1)->image.data(), added.data());
            QCOMPARE(covers(file).at(1)->artworkType, ArtworkTagType::FrontCover);
            QCOMPARE(bytesOf(file, 2), second);
        }
        // A single undo must bring both files back, because the edit of two files was recorded as
        // one step.
        queue.undo();
        QCOMPARE(covers(files.at(0)).size(), 3);

        AudioFile* bare = coverFile(QStringLiteral("/m/bare.mp3"), {}, &owner);
        // Loads a file without covers into the same editor. There is no current position to insert
        // at, so the index goes from -1 to 0 after the import.
        editor->setSelection(cells(&model, {bare}, TagItemType::Artwork));
        QCOMPARE(editor->editState().currentIndex(), -1);
        // The first path answer was used up by the earlier import, so the second one needs its
        // own.
        prompt.pathAnswers.enqueue({path});
        editor->commands()->action(A::Import)->trigger();
        QCOMPARE(editor->editState().currentIndex(), 0);
        QVERIFY(apply(editor, queue));
        QCOMPARE(bytesOf(bare, 0), added.data());
    }

    // Pasting three covers of which two are equal inserts two, in the clipboard's order, in front
    // of the current cover; the first becomes current. Plain text gives nothing to paste.
    void paste()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        CodedImage const red = encoded(QSize(8, 8), "PNG", Qt::red);
        CodedImage const green = encoded(QSize(8, 8), "PNG", Qt::green);
        CodedImage const old = encoded(QSize(8, 8), "PNG", Qt::gray);
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"), {cover(old)}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);

        auto* text = new QMimeData;
        text->setText(QStringLiteral("no picture"));
        // The clipboard takes ownership of the data it is given, so the objects are created with
        // new and not deleted here. Paste has to follow the change of the clipboard without the
        // files being selected again.
        QApplication::clipboard()->setMimeData(text);
        QVERIFY(!editor->commands()->action(A::Paste)->isEnabled());

        // Three entries in the order red, green, red. The second red equals the first and is
        // dropped, so with the old gray cover the file ends up as red, green, gray.
        auto* root = new MimeDataEntry(3, 1);
        root->setChild(0, new TagItemMimeDataEntry(cover(red)));
        root->setChild(1, new TagItemMimeDataEntry(cover(green)));
        root->setChild(2, new TagItemMimeDataEntry(cover(red)));
        QApplication::clipboard()->setMimeData(new ExtMimeData(root));
        QVERIFY(editor->commands()->action(A::Paste)->isEnabled());
        editor->commands()->action(A::Paste)->trigger();
        QCOMPARE(editor->editState().currentIndex(), 0);
        QVERIFY(apply(editor, queue));
        QCOMPARE(lastUndoText(queue), QStringLiteral("paste album cover to file a.mp3"));
        QCOMPARE(bytesOf(file, 0), red.data());
        QCOMPARE(bytesOf(file, 1), green.data());
        QCOMPARE(bytesOf(file, 2), old.data());
        // The three comparisons above would not notice the repeated red at the end of the list;
        // the count of 3 does.
        QCOMPARE(covers(file).size(), 3);
    }

    // Rearranging to the same place records nothing; to another place the cover moves and stays
    // current.
    void rearrange()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const red = encoded(QSize(8, 8), "PNG", Qt::red);
        CodedImage const green = encoded(QSize(8, 8), "PNG", Qt::green);
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"), {cover(red), cover(green)}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        // Captured by reference below, so changing it between two triggers changes what the dialog
        // answers.
        int answer = 1;
        prompt.dialogHandler = [&answer](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            // The dialog counts positions from 1: two covers give the range 1 to 2, and index 0 is
            // offered as 1. A dialog with other values is rejected, which shows at the second
            // trigger, where no edit would be finished.
            if (!input || input->intMinimum() != 1 || input->intMaximum() != 2 || input->intValue() != 1)
                return int(QDialog::Rejected);
            input->setIntValue(answer);
            return int(QDialog::Accepted);
        };
        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        editor->commands()->action(A::Reorder)->trigger();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!editor->hasPendingChanges());
        // Position 2 is index 1. Red moves there and stays current, and green moves up to index 0.
        answer = 2;
        editor->commands()->action(A::Reorder)->trigger();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(editor->editState().currentIndex(), 1);
        QCOMPARE(editor->values().description(), QStringLiteral("reorder album covers of file a.mp3"));
        OperationQueue queue;
        QVERIFY(apply(editor, queue));
        QCOMPARE(bytesOf(file, 0), green.data());
        QCOMPARE(bytesOf(file, 1), red.data());
    }

    // Copy puts the whole cover on the clipboard when every attribute agrees, only the picture when
    // the descriptions differ; neither changes a tag.
    void copy()
    {
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const red = encoded(QSize(8, 8), "PNG", Qt::red);
        // a and b agree in every attribute, while c differs from them only in the description.
        // That one difference decides between the two forms of copying.
        AudioFile* a = coverFile(QStringLiteral("/m/a.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("x"))}, &owner);
        AudioFile* b = coverFile(QStringLiteral("/m/b.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("x"))}, &owner);
        AudioFile* c = coverFile(QStringLiteral("/m/c.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("y"))}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {a, b}, &window);
        editor->commands()->action(A::Copy)->trigger();
        // The cast asks for the entry object itself and not for one of its exported formats,
        // because the test needs to see which kind of entry was put on the clipboard.
        auto const* data = qobject_cast<ExtMimeData const*>(QApplication::clipboard()->mimeData());
        QVERIFY(data);
        auto const* whole = qobject_cast<TagItemMimeDataEntry const*>(data->root());
        QVERIFY(whole);
        auto const* item = static_cast<ArtworkTagItem const*>(whole->tagItem());
        QCOMPARE(item->artworkType, ArtworkTagType::BackCover);
        QCOMPARE(item->description, QStringLiteral("x"));
        QCOMPARE(item->image.data(), red.data());

        editor->setSelection(cells(&model, {a, c}, TagItemType::Artwork));
        editor->commands()->action(A::Copy)->trigger();
        // Must be read again: new clipboard content replaces the old object, so the earlier data,
        // whole and item pointers may no longer be used.
        data = qobject_cast<ExtMimeData const*>(QApplication::clipboard()->mimeData());
        auto const* image = qobject_cast<VariantMimeDataEntry const*>(data->root());
        QVERIFY(image);
        QCOMPARE(image->value().value<CodedImage>().data(), red.data());
        QVERIFY(!editor->hasPendingChanges());
    }

    // A file manager's drag of an image file adds it; a drag from the editor's own preview is
    // refused. The drag picture: 3000 x 1000 becomes 256 x 85 at two thirds opacity; 200 x 256 keeps
    // its size.
    void dragAndDrop()
    {
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const picture = encoded(QSize(12, 12), "PNG", Qt::red);
        QString const path = dir.filePath(QStringLiteral("dropped.png"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(picture.data());
        out.close();
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"), {}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        // Lives on the stack, unlike the clipboard data in paste(), because neither the check nor
        // the events below take ownership of it.
        QMimeData urls;
        urls.setUrls({QUrl::fromLocalFile(path)});
        // Copy among the offered actions is enough. With only a move on offer the same file is
        // refused, and so is plain text even when it could be copied.
        QVERIFY(editor->dataTransfer()->acceptsDrag(&urls, nullptr, Qt::CopyAction | Qt::MoveAction));
        QVERIFY(!editor->dataTransfer()->acceptsDrag(&urls, nullptr, Qt::MoveAction));
        QMimeData text;
        text.setText(QStringLiteral("plain"));
        QVERIFY(!editor->dataTransfer()->acceptsDrag(&text, nullptr, Qt::CopyAction));

        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        // Offers both actions, so the editor has to choose copy itself; the accepted action is
        // checked below. sendEvent() delivers at once, so no event loop has to run.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &urls, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &drop);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(editor->values().description(), QStringLiteral("drag and drop album cover to file a.mp3"));
        OperationQueue queue;
        QVERIFY(apply(editor, queue));
        QCOMPARE(bytesOf(file, 0), picture.data());

        // Selecting the same cells again loads the file as it is after the edit, so that the
        // preview has a cover to drag.
        editor->setSelection(editor->selection());
        // No QDrag exists here to take over the data, so the test owns it and has to free it.
        std::unique_ptr<QMimeData> own(editor->dataTransfer()->dragMimeData());
        QVERIFY(own);
        // The same data is refused or accepted depending only on the source widget: the editor's
        // own preview is turned away, an unknown source is not.
        QVERIFY(!editor->dataTransfer()->acceptsDrag(own.get(), editor->widgets().artworkLabel, Qt::CopyAction));
        QVERIFY(editor->dataTransfer()->acceptsDrag(own.get(), nullptr, Qt::CopyAction));

        // The longer side decides: 3000 becomes 256, and 1000 x 256 / 3000 = 85.3 gives 85. Two
        // thirds of the full opacity 255 is 170.
        QImage wide(3000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QPixmap const pixmap = ArtworkDataTransfer::dragPixmap(wide);
        QCOMPARE(pixmap.size(), QSize(256, 85));
        QCOMPARE(qAlpha(pixmap.toImage().convertToFormat(QImage::Format_ARGB32).pixel(10, 10)), 170);
        // The longer side is exactly 256, the limit, so this picture is not scaled.
        QImage tall(200, 256, QImage::Format_RGB32);
        tall.fill(Qt::white);
        QCOMPARE(ArtworkDataTransfer::dragPixmap(tall).size(), QSize(200, 256));
    }

    // Save as file writes the stored bytes as they are, under the filter of the cover's format.
    void saveAsFile()
    {
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const picture = encoded(QSize(9, 7), "PNG", Qt::red);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(
            TagEditorType::Dock, &model, {coverFile(QStringLiteral("/m/a.mp3"), {cover(picture)}, &owner)}, &window);
        QString const path = dir.filePath(QStringLiteral("saved.png"));
        prompt.pathAnswers.enqueue({path});
        editor->commands()->action(A::Export)->trigger();
        // Only the cover's own format is offered, so the name chosen cannot ask for a conversion
        // that this command does not make.
        QCOMPARE(prompt.requestsOf(QStringLiteral("saveFileName")).first().filter, QStringLiteral("Image files (*.png)"));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Comparing bytes and not pixels shows that the picture was not encoded again on its way
        // to the disk.
        QCOMPARE(saved.readAll(), picture.data());
        QVERIFY(!editor->hasPendingChanges());
    }

    // Cut in the dock: copy, then one removal under the cut's text. The dock applies the edit and
    // the editor is loaded again inside the command, as in the main window.
    void cutInDock()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QMainWindow window;
        CodedImage const red = encoded(QSize(8, 8), "PNG", Qt::red);
        CodedImage const green = encoded(QSize(8, 8), "PNG", Qt::green);
        // The first cover is the same in both files, so Cut is available there. Only file a has a
        // second one, which must move up while file b ends without covers.
        QList<AudioFile*> files{coverFile(QStringLiteral("/m/a.mp3"), {cover(red), cover(green)}, &owner),
                                coverFile(QStringLiteral("/m/b.mp3"), {cover(red)}, &owner)};
        // The dock receives the queue and applies finished edits itself, so this test never calls
        // apply().
        auto* dock = new TagEditorDockWidget(&queue, &window);
        auto* editor = qobject_cast<ArtworkTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Artwork, TagEditorType::Dock, dock));
        dock->setEditor(editor);
        AudioFileSelection const selection = cells(&model, files, TagItemType::Artwork);
        editor->setSelection(selection);
        // The queue changes while the cut is still running, so the editor is loaded again in the
        // middle of its own command. The selection is captured by value and outlives this
        // statement; naming the editor as context ends the connection when it is destroyed.
        connect(&queue, &OperationQueue::changed, editor, [editor, selection] { editor->setSelection(selection); });
        editor->commands()->action(A::Cut)->trigger();
        // The cut consists of a copy and a removal, but only the removal changes files, so there
        // is one undo step.
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(lastUndoText(queue), QStringLiteral("cut album cover of 2 files"));
        QCOMPARE(covers(files.at(0)).size(), 1);
        QCOMPARE(bytesOf(files.at(0), 0), green.data());
        QVERIFY(covers(files.at(1)).isEmpty());
        QVERIFY(qobject_cast<ExtMimeData const*>(QApplication::clipboard()->mimeData()));
        // Pasting right after the cut shows that the editor still works after being loaded inside
        // the command and that the red cover is still on the clipboard. File b, left empty,
        // receives it at index 0.
        editor->commands()->action(A::Paste)->trigger();
        QCOMPARE(queue.undoStack().size(), 2);
        QCOMPARE(bytesOf(files.at(1), 0), red.data());
        // The first undo takes back the paste and the second the cut, which restores two covers in
        // file a and one in file b.
        queue.undo();
        queue.undo();
        QCOMPARE(covers(files.at(0)).size(), 2);
        QCOMPARE(covers(files.at(1)).size(), 1);
    }

    // A linked cover whose image file is missing has no bytes; a command on another position keeps
    // it with its link, type and description.
    void coverWithoutBytesKept()
    {
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        QString const audio = dir.filePath(QStringLiteral("a.mp3"));
        // Nothing writes gone.jpg into the temporary folder, so this cover has a link but no image
        // data.
        auto* linked = new ArtworkTagItem(audio, QStringLiteral("gone.jpg"), ArtworkTagType::BackCover, QStringLiteral("d"));
        AudioFile* file = coverFile(audio, {linked, cover(encoded(QSize(8, 8), "PNG"))}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        // Moves to the embedded cover at index 1, so the removal leaves the linked one untouched
        // at index 0. A command that rebuilt the list from image bytes alone would lose it.
        editor->onShowNextArtwork();
        editor->commands()->action(A::Remove)->trigger();
        QVERIFY(apply(editor, queue));
        QCOMPARE(covers(file).size(), 1);
        QCOMPARE(covers(file).first()->fileName, QStringLiteral("gone.jpg"));
        QCOMPARE(covers(file).first()->artworkType, ArtworkTagType::BackCover);
        QCOMPARE(covers(file).first()->description, QStringLiteral("d"));
    }

    // The properties form beside the preview: differing types are "different" until edited, which
    // proposes front cover; a shared description is shown and a new one goes to every cover; undo
    // returns to "different".
    void propertiesForm()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        CodedImage const red = encoded(QSize(8, 8), "JPEG", Qt::red, 90);
        // The types differ and the descriptions agree, so one form shows both states at once: the
        // type box is locked behind an edit button, while the description can be changed directly.
        QList<AudioFile*> files{
            coverFile(QStringLiteral("/m/a.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("same"))}, &owner),
            coverFile(QStringLiteral("/m/b.mp3"), {cover(red, ArtworkTagType::Media, QStringLiteral("same"))}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::AllValues, &model, files, &window);
        window.show();
        ArtworkDetailsWidget* form = editor->widgets().detailsWidget;
        QVERIFY(!form->typeBox()->isEnabled());
        QVERIFY(form->typeEditButton()->isVisible());
        QVERIFY(!form->typeUndoButton()->isVisible());
        QCOMPARE(form->descriptionField()->text(), QStringLiteral("same"));
        QVERIFY(!form->descriptionEditButton()->isVisible());
        QStringList values;
        for (QLabel* label : form->valueLabels())
            values.append(label->text());
        // In order: width, height, size, storage, format and quality. A quality of -1 stands for
        // one that is not known and appears as a text; any other value appears as a percentage.
        QCOMPARE(values, QStringList({"8 pixels", "8 pixels", UiString::fromSize(red.data().size()).toString(false),
                                      "Embedded within audio file", "JPEG",
                                      red.quality() == -1 ? QString("Default quality") : QString("%1 %").arg(red.quality())}));
        form->typeEditButton()->click();
        QVERIFY(form->typeBox()->isEnabled());
        // Neither file has this type, so it is the form's proposal and not the value of the first
        // file.
        QCOMPARE(form->typeBox()->currentData().toInt(), int(ArtworkTagType::FrontCover));
        QVERIFY(!form->typeEditButton()->isVisible());
        QVERIFY(form->typeUndoButton()->isVisible());
        form->typeUndoButton()->click();
        QVERIFY(!form->typeBox()->isEnabled());
        form->typeEditButton()->click();
        // Looked up by its data, so the test does not depend on the order of the entries in the
        // box.
        form->typeBox()->setCurrentIndex(form->typeBox()->findData(int(ArtworkTagType::Artist)));
        form->descriptionField()->setText(QStringLiteral("new"));
        // Both changes are applied together. The loop below also compares the image bytes, since
        // editing the properties must leave the picture alone.
        QVERIFY(apply(editor, queue));
        for (AudioFile* file : files) {
            QCOMPARE(covers(file).first()->artworkType, ArtworkTagType::Artist);
            QCOMPARE(covers(file).first()->description, QStringLiteral("new"));
            QCOMPARE(covers(file).first()->image.data(), red.data());
        }
    }

    // The dock's properties dialog: cancel restores the editor's data exactly and records nothing;
    // OK records one edit; one of three files without a cover is told in the dialog.
    void propertiesDialog()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        CodedImage const red = encoded(QSize(8, 8), "PNG", Qt::red);
        QList<AudioFile*> files{
            coverFile(QStringLiteral("/m/a.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("a"))}, &owner),
            coverFile(QStringLiteral("/m/b.mp3"), {cover(red, ArtworkTagType::BackCover, QStringLiteral("b"))}, &owner),
            coverFile(QStringLiteral("/m/c.mp3"), {}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        // Taken as a copy before the dialog opens, because the dialog works on the editor's data
        // and a reference would change along with it.
        QList<bool> const uniformBefore = editor->editState().currentData()->isUniform;
        QString notice;
        bool accept = false;
        // Captures by reference, so the same handler cancels at the first trigger and accepts at
        // the second, and hands the notice out of the dialog.
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* common = qobject_cast<CommonDialog*>(dialog);
            ArtworkDetailsWidget* form = dialog->findChild<ArtworkDetailsWidget*>();
            // A dialog of another kind is rejected before the notice is stored, so the comparison
            // of the notice text fails.
            if (!common || !form)
                return int(QDialog::Rejected);
            notice = common->userNotifications.isEmpty() ? QString() : common->userNotifications.first().text;
            // The description is edited in the cancelled run too. Otherwise there would be nothing
            // to restore, and the check after the cancel would prove nothing.
            form->descriptionEditButton()->click();
            form->descriptionField()->setText(QStringLiteral("joint"));
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        editor->commands()->action(A::Properties)->trigger();
        // Three files are selected and one has no cover, which leaves 2 to update. The undo text
        // further down still counts all 3 selected files.
        QCOMPARE(notice, QStringLiteral("Only 2 out of the selected 3 files will be updated, as the other one doesn't "
                                        "have any album covers."));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(editor->editState().currentData()->isUniform, uniformBefore);
        QVERIFY(!editor->hasPendingChanges());
        accept = true;
        editor->commands()->action(A::Properties)->trigger();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(editor->values().description(), QStringLiteral("edit album cover properties of 3 files"));
        QVERIFY(apply(editor, queue));
        QCOMPARE(covers(files.at(0)).first()->description, QStringLiteral("joint"));
        QCOMPARE(covers(files.at(1)).first()->description, QStringLiteral("joint"));
        // Editing properties must not create a cover: the third file is part of the edit but stays
        // without one.
        QVERIFY(covers(files.at(2)).isEmpty());
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
BRINDLE_TEST(TestArtworkTagEditor)
#include "TestArtworkTagEditor.moc"
