#include "tests/support/TestSupport.h"

#include "app/dbtagger/DbTaggerWizard.h"
#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/model/ImageHandler.h"
#include "app/settings/ArtworkDownloadSettingsPage.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/script/AppModel.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/shell/ToolsActions.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "app/tools/RenameDialog.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/program_interop/ProgramSession.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace {

QString const newTitle = QStringLiteral("Glass Morning (Live)");
QString const newAlbum = QStringLiteral("Collected Works");

// Where each tag format keeps the title and the album, as mutagen names them (lower-cased).
QStringList const titleKeys{QStringLiteral("tit2"), QStringLiteral("title"), QStringLiteral("\u00a9nam")};
QStringList const albumKeys{QStringLiteral("talb"), QStringLiteral("album"), QStringLiteral("\u00a9alb"),
                            QStringLiteral("wm/albumtitle")};

// What every save writes beside the edits with the default tagging options, as mutagen reads it:
// the tagging date (ID3v2 "TDTG", now), and the fields the formats derive from the file's own
// values: the list of single artists ("ARTISTS", the ID3v2 "Artists" entry, the iTunes
// "ARTISTS" atom, "WM/ARTISTS") and the track count under its second Vorbis name.
bool isOptionField(QString const& key, QStringList const& values, QJsonObject const& fields)
{
    auto first = [&fields](QStringList const& keys) {
        for (QString const& key : keys) {
            if (fields.contains(key))
                return fields.value(key).toArray().first().toString();
        }
        return QString();
    };
    if (key == QLatin1String("tdtg")) {
        QDateTime const date = QDateTime::fromString(values.value(0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return values.size() == 1 && date.isValid() && qAbs(date.secsTo(QDateTime::currentDateTime())) < 600;
    }
    if (key == QLatin1String("txxx:artists") || key == QLatin1String("artists")
        || key == QLatin1String("----:com.apple.itunes:artists") || key == QLatin1String("wm/artists")) {
        QString const artist = first({QStringLiteral("tpe1"), QStringLiteral("artist"), QStringLiteral("\u00a9art"),
                                      QStringLiteral("author")});
        return !artist.isEmpty() && values == QStringList{artist};
    }
    if (key == QLatin1String("totaltracks")) {
        QString const total = first({QStringLiteral("tracktotal")});
        return !total.isEmpty() && values == QStringList{total};
    }
    return false;
}

// The files as tests/app/journey/describe-audio-files reads them with mutagen and ffprobe.
QJsonObject describe(QStringList const& paths)
{
    bool ok = false;
    QByteArray const out = TestSupport::programOutput(
        QStringLiteral("/usr/bin/python3"),
        QStringList{TestSupport::sourcePath(QStringLiteral("tests/app/journey/describe-audio-files"))} + paths, &ok);
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QStringList audioFilesIn(QString const& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (!path.endsWith(QLatin1String(".json")) && !path.endsWith(QLatin1String(".jpg")))
            paths.append(path);
    }
    paths.sort();
    return paths;
}

// Every cell's text, row by row as the table shows them.
QStringList tableTexts(QTableView const* view)
{
    QAbstractItemModel const* model = view->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data(Qt::DisplayRole).toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// The ribbon buttons of the command, on whatever page.
QList<QToolButton*> commandButtons(AppMainWindow* window, QAction* action)
{
    QList<QToolButton*> buttons;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->defaultAction() == action)
            buttons.append(button);
    }
    return buttons;
}

// A click as the user makes it: the events posted on the press (the end of an edit the user
// leaves) are delivered before the release.
void click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint point = QPoint())
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, point);
    QCoreApplication::processEvents();
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, point);
}

// The window manager's part when a dialog has closed: the main window is active again.
void activate(QWidget* window)
{
    if (QApplication::activeWindow() != window) {
        // Ask the platform as well: a busy machine may deliver the activation late.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window, 30000));
    }
}

// Clicks a button of the command as a user does: its ribbon page is opened first.
void clickCommand(AppMainWindow* window, QAction* action)
{
    // A page not opened yet has no buttons: its tab is clicked first.
    QTabWidget* pages = window->commandBars()->ribbonBar()->tabWidget();
    for (int i = 0; i < pages->count() && commandButtons(window, action).isEmpty(); ++i) {
        auto const* page = qobject_cast<RibbonPage const*>(pages->widget(i));
        if (page && page->actionsOfGroupsToMake().contains(action))
            click(pages->tabBar(), Qt::NoModifier, pages->tabBar()->tabRect(i).center());
    }
    QList<QToolButton*> const buttons = commandButtons(window, action);
    QVERIFY2(!buttons.isEmpty(), qPrintable(action->text()));
    QToolButton* button = buttons.first();
    for (QToolButton* candidate : buttons) {
        if (candidate->isVisible())
            button = candidate;
    }
    if (!button->isVisible()) {
        QTabWidget* tabs = window->commandBars()->ribbonBar()->tabWidget();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(button))
                click(tabs->tabBar(), Qt::NoModifier, tabs->tabBar()->tabRect(i).center());
        }
    }
    QTRY_VERIFY2(button->isVisible(), qPrintable(action->text()));
    QVERIFY2(button->isEnabled(), qPrintable(action->text()));
    AppTestUtil::fromEventLoop([button] { click(button); });
    activate(window);
}

void clickRowHeader(QTableView* view, int row, Qt::KeyboardModifiers modifiers)
{
    view->scrollTo(view->model()->index(row, 0));
    QHeaderView* header = view->verticalHeader();
    QPoint const point(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
    click(header->viewport(), modifiers, point);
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

ArtworkTagEditorWidget* coverEditor(AppMainWindow* window)
{
    auto* dock = qobject_cast<TagEditorDockWidget*>(window->docks()->artworkDock());
    return dock ? qobject_cast<ArtworkTagEditorWidget*>(dock->editor()) : nullptr;
}

QToolButton* buttonOf(QWidget* parent, QAction* action)
{
    for (QToolButton* button : parent->findChildren<QToolButton*>()) {
        if (button->defaultAction() == action && button->isVisible())
            return button;
    }
    return nullptr;
}

QString fileName(QString const& path)
{
    return QFileInfo(path).fileName();
}

QStringList texts(QJsonValue const& value)
{
    QStringList result;
    for (QJsonValue const& item : value.toArray())
        result.append(item.toString());
    return result;
}

} // namespace

// A newcomer's first session in the real program: a folder of files from the real encoders added,
// a title edited in its cell, album and cover set for 20 files in the editor docks, the 20 renamed
// by a pattern, everything undone and redone, saved and closed. Other readers find exactly those
// changes in the files, and what the default tagging options write on every save, nothing else.
class TestJourney : public QObject
{
    Q_OBJECT

    ProgramSession session;
    QTemporaryDir music;
    QString folder;
    QStringList paths;
    QJsonObject before;
    QByteArray jpeg;
    QString titleFile;
    QStringList selected;
    QHash<QString, QString> renamed; // old path -> new path
    QStringList tableAsLoaded;
    bool walked = false;

    AppMainWindow* window() const { return session.window(); }
    QTableView* view() const { return session.window()->services()->tableView(); }
    OperationQueue* queue() const { return session.window()->services()->operationQueue(); }

    int rowOf(QString const& path) const
    {
        AudioFile const* file = session.file(path);
        return file ? window()->appModel()->model()->rows().indexOf(file) : -1;
    }

    // The dialog's preview of the new names and OK, as the rename handler of the prompt.
    void renameInDialog(RenameDialog* dialog, QStringList const& expected)
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // On its round button: the rest of the row is no part of it.
        QRadioButton* advanced = dialog->patternEditor->advancedRadioButton();
        click(advanced, Qt::NoModifier, QPoint(advanced->height() / 2, advanced->height() / 2));
        QTRY_VERIFY(dialog->patternEditor->advancedEditor()->isVisible());
        QLineEdit* line = dialog->patternEditor->advancedEditor()->lineEdits().value(0);
        QVERIFY(line);
        click(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("%trackNumber% - %title%"));
        QCOMPARE(line->text(), QStringLiteral("%trackNumber% - %title%"));
        QTRY_COMPARE(dialog->previewWidget->paths().size(), expected.size());
        QStringList shown = dialog->previewWidget->paths();
        for (QString& path : shown)
            path = dialog->previewWidget->rootPath() + QLatin1Char('/') + path;
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
        // Nothing is renamed before OK.
        for (QString const& path : selected)
            QVERIFY(QFileInfo::exists(path));
        // The files edited before are saved first, on the user's word.
        session.prompt().buttonAnswers.enqueue(QMessageBox::Save);
        click(dialog->okButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(session.start());
        QVERIFY(music.isValid());
        folder = music.filePath(QStringLiteral("Music"));
        QVERIFY(AppTestUtil::makeAudioFolder(folder, {QStringLiteral("--collection")}));
        paths = audioFilesIn(folder);
        QCOMPARE(paths.size(), 24);
        jpeg = TestSupport::readFile(folder + QStringLiteral("/front.jpg"));
        QVERIFY(jpeg.startsWith("\xff\xd8"));
        before = describe(paths);
        QCOMPARE(before.size(), 24);
    }

    void journey()
    {
        AppMainWindow* w = window();
        ScriptedUserPrompt& prompt = session.prompt();

        // The folder with its subfolders through the file command: 24 rows with what mutagen wrote.
        prompt.pathAnswers.enqueue({folder});
        clickCommand(w, FileActions::addSubfolderAction());
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(w->appModel()->model()->rows().size(), 24);
        QFile manifestFile(folder + QStringLiteral("/manifest.json"));
        QVERIFY(manifestFile.open(QIODevice::ReadOnly));
        ModelDataType const title = ProgramSession::tagField(int(TagItemType::Title));
        ModelDataType const album = ProgramSession::tagField(int(TagItemType::Album));
        ModelDataType const artist = ProgramSession::tagField(int(TagItemType::Artist));
        ModelDataType const track = ProgramSession::tagField(int(TagItemType::TrackNumber));
        for (QJsonValue const& entry : QJsonDocument::fromJson(manifestFile.readAll()).array()) {
            QString const path = folder + QLatin1Char('/') + entry[QStringLiteral("path")].toString();
            QJsonObject const tags = entry[QStringLiteral("tags")].toObject();
            QVERIFY2(session.file(path), qPrintable(path));
            QCOMPARE(session.cellText(path, title), tags[QStringLiteral("title")].toString());
            QCOMPARE(session.cellText(path, artist), tags[QStringLiteral("artist")].toString());
            QCOMPARE(session.cellText(path, album), tags[QStringLiteral("album")].toString());
            QCOMPARE(session.cellText(path, track), tags[QStringLiteral("track")].toString().section('/', 0, 0));
        }
        tableAsLoaded = tableTexts(view());
        int const loadedHistory = queue()->undoStack().size();

        // A title in its cell: F2, type, Enter. One undo step, the cell shown as modified.
        titleFile = folder + QStringLiteral("/Ola Brenner - Harbour Lights/03 Glass Morning.ogg");
        QModelIndex const titleCell = session.cell(titleFile, title);
        QVERIFY(titleCell.isValid());
        view()->scrollTo(titleCell);
        click(view()->viewport(), Qt::NoModifier, view()->visualRect(titleCell).center());
        QTRY_COMPARE(view()->currentIndex(), titleCell);
        QVariant const unmodified = titleCell.data(Qt::BackgroundRole);
        QTest::keyClick(view(), Qt::Key_F2);
        QTRY_VERIFY(view()->indexWidget(titleCell));
        auto* cellLine = view()->indexWidget(titleCell)->findChild<QLineEdit*>();
        QVERIFY(cellLine);
        QCOMPARE(cellLine->text(), QStringLiteral("Glass Morning"));
        cellLine->selectAll();
        QTest::keyClicks(cellLine, newTitle);
        QTest::keyClick(cellLine, Qt::Key_Return);
        QTRY_COMPARE(queue()->undoStack().size(), loadedHistory + 1);
        QTRY_VERIFY(!view()->indexWidget(titleCell));
        QCOMPARE(session.cellText(titleFile, title), newTitle);
        QVERIFY(w->services()->changeTracker()->modifiedSelection().contains(session.file(titleFile), title));
        QVERIFY(session.cell(titleFile, title).data(Qt::BackgroundRole) != unmodified);

        // 20 rows by their headers, all but the first four (the table is in file name order): all
        // eight formats, files with and without cover, the two alike MP3 files.
        QStringList const order = [this] {
            QStringList rows;
            for (AudioFile const* file : window()->appModel()->model()->rows())
                rows.append(file->path());
            return rows;
        }();
        selected = order.mid(4);
        QStringList const untouched = order.mid(0, 4);
        QVERIFY(selected.contains(titleFile));
        QCOMPARE(selected.filter(QStringLiteral("Open Window")).size(), 2);
        clickRowHeader(view(), 4, Qt::NoModifier);
        clickRowHeader(view(), 23, Qt::ShiftModifier);
        QTRY_COMPARE(w->services()->currentSelection().audioFiles().size(), 20);
        checkSeams();
        checkDatabaseTagger();

        // The album in the editor dock; the values differ among the 20.
        LineTagEditorWidget* albumEditor = dockEditor(w, TagItemType::Album);
        QVERIFY(albumEditor);
        QTRY_COMPARE(albumEditor->inputLines().size(), 1);
        auto* albumLine = qobject_cast<QLineEdit*>(albumEditor->inputLines().first()->editor);
        QVERIFY(albumLine);
        // Values that differ are shown disabled until the edit button makes them one value (the
        // dock loads the selection at the next turn of the event loop).
        QTRY_VERIFY(!albumLine->isEnabled());
        click(albumEditor->inputLines().first()->editButton);
        QTRY_VERIFY(albumLine->isEnabled());
        QTRY_VERIFY(albumLine->hasFocus());
        albumLine->selectAll();
        QTest::keyClicks(albumLine, newAlbum);
        QCOMPARE(queue()->undoStack().size(), loadedHistory + 1);

        // A cover from a JPEG file through the cover editor's command; the click on it ends the
        // album edit.
        ArtworkTagEditorWidget* covers = coverEditor(w);
        QVERIFY(covers);
        QToolButton* importButton = buttonOf(covers, covers->commands()->action(ArtworkEditorCommands::Import));
        QVERIFY(importButton);
        prompt.pathAnswers.enqueue({folder + QStringLiteral("/front.jpg")});
        int const pathRequests = prompt.requestsOf(QStringLiteral("openFileName")).size();
        AppTestUtil::fromEventLoop([importButton] { click(importButton); });
        activate(w);
        QCOMPARE(prompt.requestsOf(QStringLiteral("openFileName")).size(), pathRequests + 1);
        QTRY_COMPARE(queue()->undoStack().size(), loadedHistory + 3);
        QVERIFY(queue()->undoStack().at(loadedHistory + 1)->description().contains(QLatin1String("album")));
        for (QString const& path : selected)
            QCOMPARE(session.cellText(path, album), newAlbum);
        for (QString const& path : untouched)
            QCOMPARE(session.cellText(path, album), before[path].toObject()[QStringLiteral("probeTags")].toObject()[QStringLiteral("album")].toString());

        // Rename the 20 by track number and title; the second of the alike files gets " (2)".
        QStringList expected;
        bool secondAlike = false;
        for (QString const& path : selected) {
            AudioFile const* file = session.file(path);
            QString name = QStringLiteral("%1 - %2").arg(session.cellText(path, track), session.cellText(path, title));
            if (fileName(path).contains(QLatin1String("Open Window"))) {
                if (secondAlike)
                    name += QStringLiteral(" (2)");
                secondAlike = true;
            }
            QString const target = QFileInfo(path).path() + QLatin1Char('/') + name + QLatin1Char('.')
                + QFileInfo(file->path()).suffix();
            renamed.insert(path, target);
            expected.append(target);
        }
        std::sort(expected.begin(), expected.end());
        int const savedQuestions = prompt.requestsOf(QStringLiteral("message")).size();
        int const dialogCount = prompt.requestsOf(QStringLiteral("exec")).size();
        prompt.dialogHandler = [this, &expected](QDialog* dialog) {
            auto* rename = qobject_cast<RenameDialog*>(dialog);
            if (!rename)
                return int(QDialog::Rejected);
            renameInDialog(rename, expected);
            return rename->result();
        };
        clickCommand(w, ToolsActions::renameAction());
        prompt.dialogHandler = nullptr;
        QVERIFY(!QTest::currentTestFailed());
        // The dialog, then its report: renamed without a warning or an error.
        QList<ScriptedUserPrompt::Request> const dialogs = prompt.requestsOf(QStringLiteral("exec")).mid(dialogCount);
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs.at(0).dialogClass, QStringLiteral("RenameDialog"));
        QCOMPARE(dialogs.at(1).dialogClass, QStringLiteral("LogMessageDialog"));
        QCOMPARE(dialogs.at(1).icon, QMessageBox::Information);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), savedQuestions + 1);
        QTRY_COMPARE(queue()->undoStack().size(), loadedHistory + 4);
        QStringList onDisk = audioFilesIn(folder);
        QStringList expectedOnDisk = untouched + renamed.values();
        std::sort(expectedOnDisk.begin(), expectedOnDisk.end());
        QCOMPARE(onDisk, expectedOnDisk);
        for (QString const& path : selected)
            QVERIFY2(session.file(renamed.value(path)), qPrintable(renamed.value(path)));
        QStringList const tableEdited = tableTexts(view());

        // Undo everything: the old names on disk, the table as loaded.
        // Undoing and redoing the renaming asks first, as every change on disk does.
        int const questions = prompt.requestsOf(QStringLiteral("message")).size();
        for (int step = 1; step <= 4; ++step) {
            if (step == 1)
                prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            clickCommand(w, EditActions::undoAction());
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(queue()->undoStack().size(), loadedHistory + 4 - step);
        }
        QCOMPARE(audioFilesIn(folder), paths);
        QCOMPARE(tableTexts(view()), tableAsLoaded);
        // Redo everything: the new names, the edits.
        for (int step = 1; step <= 4; ++step) {
            if (step == 4)
                prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            clickCommand(w, EditActions::redoAction());
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(queue()->undoStack().size(), loadedHistory + step);
        }
        QCOMPARE(audioFilesIn(folder), expectedOnDisk);
        QCOMPARE(tableTexts(view()), tableEdited);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), questions + 2);
        QVERIFY(prompt.buttonAnswers.isEmpty());

        // Save and close: nothing is left to ask about.
        clickCommand(w, FileActions::saveAllAction());
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(w->appModel()->unsavedAudioFiles().isEmpty());
        int const messages = prompt.requestsOf(QStringLiteral("message")).size();
        QVERIFY(w->close());
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), messages);
        walked = true;
    }

    // What other readers find in the files afterwards.
    void filesHoldExactlyTheChanges()
    {
        QVERIFY(walked);
        QStringList finalPaths;
        for (QString const& path : paths)
            finalPaths.append(renamed.value(path, path));
        QJsonObject const after = describe(finalPaths);
        QCOMPARE(after.size(), 24);
        QString const jpegDigest
            = QStringLiteral("sha1:") + QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha1).toHex());
        QStringList differences;
        auto differ = [&differences](QString const& path, QString const& what, QJsonValue const& expected,
                                     QJsonValue const& found) {
            differences.append(QStringLiteral("%1 [%2]: expected %3, found %4")
                                   .arg(fileName(path), what,
                                        QString::fromUtf8(QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)),
                                        QString::fromUtf8(QJsonDocument(QJsonArray{found}).toJson(QJsonDocument::Compact))));
        };
        for (QString const& path : paths) {
            QJsonObject const was = before.value(path).toObject();
            QJsonObject const is = after.value(renamed.value(path, path)).toObject();
            bool const inSelection = selected.contains(path);

            // The audio as stored and as ffprobe and mutagen read it. An MP3 file without a frame
            // count has its length estimated from its size, which the ID3v1 tag adds to.
            for (QString const& key : {QStringLiteral("audioMd5"), QStringLiteral("stream")}) {
                if (was[key] != is[key] || was[key].toString().isEmpty())
                    differ(path, key, was[key], is[key]);
            }
            bool const mp3 = path.endsWith(QLatin1String(".mp3"));
            if (!mp3 && was[QStringLiteral("length")] != is[QStringLiteral("length")])
                differ(path, QStringLiteral("length"), was[QStringLiteral("length")], is[QStringLiteral("length")]);

            // An AIFF file keeps its comments chunk and gets the text chunks of title, artist and
            // comment, and the comment in its ID3 tag: every tag of a file holds the same values.
            QStringList const aiffComments = texts(was[QStringLiteral("aiffText")].toObject()[QStringLiteral("COMT")]);
            if (path.endsWith(QLatin1String(".aiff"))) {
                QJsonObject expectedText = was[QStringLiteral("aiffText")].toObject();
                QJsonValue const probed = was[QStringLiteral("probeTags")];
                expectedText.insert(QStringLiteral("NAME"),
                                    path == titleFile ? newTitle : probed[QStringLiteral("title")].toString());
                expectedText.insert(QStringLiteral("AUTH"), probed[QStringLiteral("artist")].toString());
                if (!aiffComments.isEmpty())
                    expectedText.insert(QStringLiteral("ANNO"), aiffComments.first());
                if (is[QStringLiteral("aiffText")].toObject() != expectedText)
                    differ(path, QStringLiteral("AIFF text chunks"), expectedText, is[QStringLiteral("aiffText")]);
            }

            // The tag fields: the edits, the options' own fields, nothing else.
            QJsonObject expectedFields = was[QStringLiteral("fields")].toObject();
            QJsonObject const fields = is[QStringLiteral("fields")].toObject();
            for (auto it = expectedFields.begin(); it != expectedFields.end(); ++it) {
                if (path == titleFile && titleKeys.contains(it.key()))
                    it.value() = QJsonArray{newTitle};
                if (inSelection && albumKeys.contains(it.key()))
                    it.value() = QJsonArray{newAlbum};
            }
            QStringList keys = expectedFields.keys() + fields.keys();
            keys.removeDuplicates();
            for (QString const& key : keys) {
                if (!expectedFields.contains(key) && isOptionField(key, texts(fields.value(key)), fields))
                    continue;
                if (!expectedFields.contains(key) && key == QLatin1String("comm::eng") && !aiffComments.isEmpty()
                    && texts(fields.value(key)) == aiffComments)
                    continue;
                if (expectedFields.value(key) != fields.value(key))
                    differ(path, key, expectedFields.value(key), fields.value(key));
            }

            // The pictures: the JPEG as front cover in front of the ones there were, in the 20.
            QJsonArray expectedPictures = was[QStringLiteral("pictures")].toArray();
            if (inSelection)
                expectedPictures.prepend(QJsonArray{3, QStringLiteral("image/jpeg"), jpegDigest});
            if (is[QStringLiteral("pictures")] != expectedPictures)
                differ(path, QStringLiteral("pictures"), expectedPictures, is[QStringLiteral("pictures")]);
            int const pictureStreams = was[QStringLiteral("attachedPictures")].toInt() + (inSelection ? 1 : 0);
            if (is[QStringLiteral("attachedPictures")].toInt() != pictureStreams)
                differ(path, QStringLiteral("ffprobe pictures"), pictureStreams, is[QStringLiteral("attachedPictures")]);

            // ffprobe reads the new values too.
            QJsonObject const probe = is[QStringLiteral("probeTags")].toObject();
            QJsonObject const probed = was[QStringLiteral("probeTags")].toObject();
            QString const probeTitle = path == titleFile ? newTitle : probed[QStringLiteral("title")].toString();
            QString const probeAlbum = inSelection ? newAlbum : probed[QStringLiteral("album")].toString();
            if (probe[QStringLiteral("title")].toString() != probeTitle)
                differ(path, QStringLiteral("ffprobe title"), probeTitle, probe[QStringLiteral("title")]);
            if (probe[QStringLiteral("album")].toString() != probeAlbum)
                differ(path, QStringLiteral("ffprobe album"), probeAlbum, probe[QStringLiteral("album")]);

            // The ID3v1 tag that the options add to MP3 files, with the ID3v2 tag's values.
            if (mp3) {
                QJsonObject const v1 = is[QStringLiteral("id3v1")].toObject();
                auto first = [&fields](char const* key) { return texts(fields.value(QLatin1String(key))).value(0); };
                QJsonObject const expectedV1{{"title", first("tit2").left(30)},
                                             {"artist", first("tpe1").left(30)},
                                             {"album", first("talb").left(30)},
                                             {"year", first("tdrc").left(4)}};
                for (auto it = expectedV1.begin(); it != expectedV1.end(); ++it) {
                    if (v1.value(it.key()) != it.value())
                        differ(path, QStringLiteral("id3v1 ") + it.key(), it.value(), v1.value(it.key()));
                }
            } else if (!is[QStringLiteral("id3v1")].isNull()) {
                differ(path, QStringLiteral("id3v1"), QJsonValue(), is[QStringLiteral("id3v1")]);
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

private:
    // The database tagger from the window's command and from the cover dock: the wizard opens in
    // its mode over the 20 selected files; with cover downloading off the dock asks first and Yes
    // opens the settings at that page. Every window is closed unchanged.
    void checkDatabaseTagger()
    {
        AppMainWindow* w = window();
        ScriptedUserPrompt& prompt = session.prompt();
        auto const opener = CommonActionCode::internetAccessPageOpener;
        CommonActionCode::internetAccessPageOpener = [](QWidget*, QString const& pageId) {
            SettingsDialog::openFromCommand(pageId);
        };
        QStringList opened;
        auto const handler = prompt.dialogHandler;
        prompt.dialogHandler = [&opened](QDialog* dialog) {
            if (auto* wizard = qobject_cast<DbTaggerWizard*>(dialog))
                opened.append(QStringLiteral("%1 %2").arg(int(wizard->lookupMode)).arg(wizard->audioFiles.size()));
            else if (auto* settings = qobject_cast<SettingsDialog*>(dialog))
                opened.append(settings->currentPage() ? settings->currentPage()->identifier : QString());
            return int(QDialog::Rejected);
        };
        int const steps = queue()->undoStack().size();
        QVERIFY(ToolsActions::databaseTaggerAction()->isEnabled());
        ToolsActions::databaseTaggerAction()->trigger();
        QAction* download = coverEditor(w)->commands()->action(ArtworkEditorCommands::Download);
        QVERIFY(download->isEnabled());
        Settings::setValue(ImageHandler::downloadArtworkSetting, false);
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        download->trigger();
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).last().text, UiString(0x1664e750).toString(true));
        QTRY_COMPARE(opened.size(), 2);
        Settings::setValue(ImageHandler::downloadArtworkSetting, true);
        download->trigger();
        Settings::setValue(ImageHandler::downloadArtworkSetting, false);
        QCOMPARE(opened, (QStringList{"0 20", ArtworkDownloadSettingsPage::id, "1 20"}));
        QCOMPARE(queue()->undoStack().size(), steps);
        prompt.dialogHandler = handler;
        CommonActionCode::internetAccessPageOpener = opener;
    }

    // The commands of the later subsystems: every one is shown and enabled with files selected.
    void checkSeams()
    {
        AppMainWindow* w = window();
        ArtworkTagEditorWidget* covers = coverEditor(w);
        QVERIFY(covers);
        QList<QPair<QString, QAction*>> const commands{
            {QStringLiteral("automatic tagger"), FileActions::autoTaggerAction()},
            {QStringLiteral("database tagger"), ToolsActions::databaseTaggerAction()},
            {QStringLiteral("move to library"), FileActions::moveToLibraryAction()},
            {QStringLiteral("copy to library"), FileActions::copyToLibraryAction()},
            {QStringLiteral("edit libraries"), AppMenuActions::editLibrariesAction()},
            {QStringLiteral("start-up wizard"), AppMenuActions::startupWizardAction()},
            {QStringLiteral("cover download"), covers->commands()->action(ArtworkEditorCommands::Download)}};
        for (auto const& command : commands) {
            QAction* action = command.second;
            QVERIFY2(action, qPrintable(command.first));
            QVERIFY2(action->isVisible(), qPrintable(command.first));
            QVERIFY2(action->isEnabled(), qPrintable(command.first));
            QVERIFY2(!action->associatedWidgets().isEmpty(), qPrintable(command.first));
        }
    }
};

BRINDLE_TEST(TestJourney)
#include "TestJourney.moc"
