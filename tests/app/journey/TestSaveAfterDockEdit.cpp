#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/script/AppModel.h"
#include "app/shell/FileActions.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/program_interop/ProgramSession.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace savedockedit {

// Real copies (no hard links: two names of one file would be one file written twice) of the
// fixture folder's tagged files, in folders of at most 200 files; BRINDLETUNE_SAVE_TEST_FILES
// asks for another count (a longer run by hand).
int fileCount()
{
    int const asked = qEnvironmentVariableIntValue("BRINDLETUNE_SAVE_TEST_FILES");
    return asked > 0 ? asked : 200;
}

enum class Field { Album, Genre };
enum class Ending { Enter, NoKey };
// How the save starts: a press and a release sent at once (a touchpad tap), the save shortcut
// with every file selected, a click whose press gets one turn of the event loop before its
// release, or a tap once the table shows the edit.
enum class Trigger { Tap, Shortcut, ClickWithTurn, TapAfterTableShowsEdit };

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

QToolButton* visibleButton(AppMainWindow* window, QAction* action)
{
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->defaultAction() == action && button->isVisible())
            return button;
    }
    return nullptr;
}

// The first value of the type in the file's combined tag, as the table and the next save have it.
QString modelValue(AudioFile const* file, TagItemType type)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    QList<TagItem*> const items = tag ? tag->tagItems(type) : QList<TagItem*>();
    return items.isEmpty() ? QString() : items.first()->toString(QString());
}

// Whether some field of the file holds exactly the value, as mutagen reads it.
bool diskHolds(QMap<QString, QStringList> const& fields, QString const& value)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value() == QStringList{value})
            return true;
    }
    return false;
}

} // namespace savedockedit

using savedockedit::Ending;
using savedockedit::Field;
using savedockedit::Trigger;

Q_DECLARE_METATYPE(savedockedit::Field)
Q_DECLARE_METATYPE(savedockedit::Ending)
Q_DECLARE_METATYPE(savedockedit::Trigger)

// Every file selected, a field set in the multi-file dock as a user does, and the save started in
// the ways a user starts it, also cut short by a cancel: afterwards each file counts as saved
// exactly when what mutagen reads from it is what the model holds, and a save that ran to its end
// wrote the edit into every file.
class TestSaveAfterDockEdit : public QObject
{
    Q_OBJECT

    ProgramSession session;
    QStringList paths;
    int round = 0;

    AppMainWindow* window() const { return session.window(); }

    // The loaded files in path order (looked up once: a lookup per path goes over every row).
    QList<AudioFile const*> files() const
    {
        QHash<QString, AudioFile const*> byPath;
        for (AudioFile const* file : window()->appModel()->model()->rows())
            byPath.insert(file->path(), file);
        QList<AudioFile const*> list;
        for (QString const& path : paths)
            list.append(byPath.value(path));
        return list;
    }

    // Types the value into the dock's first line of the field and ends as asked.
    void typeIntoDock(TagItemType type, QString const& value, Ending ending)
    {
        LineTagEditorWidget* editor = savedockedit::dockEditor(window(), type);
        QVERIFY(editor);
        QTRY_COMPARE(editor->inputLines().size(), 1);
        LineTagEditorWidget::InputLine const* line = editor->inputLines().first();
        QLineEdit* edit = qobject_cast<QLineEdit*>(line->editor);
        if (auto* combo = qobject_cast<QComboBox*>(line->editor))
            edit = combo->lineEdit();
        QVERIFY(edit);
        // Values that differ among the files are shown disabled until the edit button is pressed.
        if (!line->editor->isEnabled()) {
            QTest::mouseClick(line->editButton, Qt::LeftButton);
            QTRY_VERIFY(line->editor->isEnabled());
        }
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, value);
        QCOMPARE(edit->text(), value);
        if (ending == Ending::Enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(session.start());
        Settings::setValue(QStringLiteral("tagging/updateTaggingDate"), false);
        QStringList const fixture = session.makeFolder();
        QVERIFY(!fixture.isEmpty());
        QStringList sources;
        for (QString const& path : fixture) {
            // The untagged file is tagged by the first save and needs no second kind of case.
            if (!path.contains(QLatin1String("untagged")))
                sources.append(path);
        }
        QString const root = QFileInfo(fixture.first()).path() + QStringLiteral("/../Copies");
        int const count = savedockedit::fileCount();
        for (int i = 0; i < count; ++i) {
            QString const folder = QStringLiteral("%1/%2").arg(root).arg(i / 200);
            QVERIFY(QDir().mkpath(folder));
            QString const source = sources.at(i % sources.size());
            QString const target = QStringLiteral("%1/%2 %3").arg(folder).arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName());
            QVERIFY(QFile::copy(source, target));
            paths.append(QDir::cleanPath(target));
        }
        paths.sort();
        QVERIFY(session.load(paths));
        // The save command's button is on the page shown.
        QVERIFY(window()->commandBars()->ribbonBar());
        QTabWidget* tabs = window()->commandBars()->ribbonBar()->tabWidget();
        for (int i = 0; i < tabs->count(); ++i) {
            for (QToolButton* button : tabs->widget(i)->findChildren<QToolButton*>()) {
                if (button->defaultAction() == FileActions::saveAllAction())
                    tabs->setCurrentIndex(i);
            }
        }
        QTRY_VERIFY(savedockedit::visibleButton(window(), FileActions::saveAllAction()));
    }

    void saveAfterDockEdit_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("combo box, no key, tap") << Field::Genre << Ending::NoKey << Trigger::Tap << false;
        QTest::newRow("combo box, Enter, tap") << Field::Genre << Ending::Enter << Trigger::Tap << false;
        QTest::newRow("text field, no key, tap") << Field::Album << Ending::NoKey << Trigger::Tap << false;
        QTest::newRow("text field, Enter, tap once shown") << Field::Album << Ending::Enter
                                                           << Trigger::TapAfterTableShowsEdit << false;
        QTest::newRow("combo box, no key, shortcut") << Field::Genre << Ending::NoKey << Trigger::Shortcut << false;
        QTest::newRow("text field, no key, click with a turn") << Field::Album << Ending::NoKey
                                                               << Trigger::ClickWithTurn << false;
        QTest::newRow("combo box, no key, tap, cancel") << Field::Genre << Ending::NoKey << Trigger::Tap << true;
        QTest::newRow("text field, Enter, shortcut, cancel") << Field::Album << Ending::Enter << Trigger::Shortcut
                                                              << true;
    }

    void saveAfterDockEdit()
    {
        QFETCH(Field, field);
        QFETCH(Ending, ending);
        QFETCH(Trigger, trigger);
        QFETCH(bool, cancel);
        AppMainWindow* w = window();
        TagItemType const type = field == Field::Genre ? TagItemType::Genre : TagItemType::Album;
        QString const value = QStringLiteral("Xylo Drift %1").arg(++round);

        // The window is the active one (the summaries of earlier saves are closed), and every file
        // is selected as a user selects them.
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w, 30000));
        }
        QTableView* view = w->services()->tableView();
        view->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(w->services()->currentSelection().audioFiles().size(), paths.size());
        // The window takes a new selection of the table at the next turn of the event loop, which
        // every input of a user waits for: the dock gets the cells before anything is typed into
        // it (the files may have been selected before, in other columns).
        AudioFileSelection::FilesToTypes const selected =
            w->appModel()->model()->audioFileSelection(view->selectionModel()->selection()).filesToTypes();
        QTRY_VERIFY(w->services()->currentSelection().filesToTypes() == selected);

        typeIntoDock(type, value, ending);
        if (QTest::currentTestFailed())
            return;

        QTimer canceler;
        if (cancel) {
            // The cancel button, once the progress window shows some files written.
            canceler.setInterval(1);
            connect(&canceler, &QTimer::timeout, &canceler, [&canceler] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<ProgressDialog*>(top);
                    QProgressBar* bar = dialog ? dialog->findChild<QProgressBar*>() : nullptr;
                    if (bar && dialog->isVisible() && bar->value() > 0 && dialog->cancelButton->isVisible()) {
                        canceler.stop();
                        dialog->cancelButton->click();
                    }
                }
            });
            canceler.start();
        }
        QToolButton* saveAll = savedockedit::visibleButton(w, FileActions::saveAllAction());
        QVERIFY(saveAll);
        switch (trigger) {
        case Trigger::Tap:
            AppTestUtil::fromEventLoop([saveAll] {
                QTest::mousePress(saveAll, Qt::LeftButton);
                QTest::mouseRelease(saveAll, Qt::LeftButton);
            });
            break;
        case Trigger::TapAfterTableShowsEdit:
            QTRY_COMPARE(savedockedit::modelValue(session.file(paths.first()), type), value);
            AppTestUtil::fromEventLoop([saveAll] {
                QTest::mousePress(saveAll, Qt::LeftButton);
                QTest::mouseRelease(saveAll, Qt::LeftButton);
            });
            break;
        case Trigger::ClickWithTurn:
            AppTestUtil::fromEventLoop([saveAll] {
                QTest::mousePress(saveAll, Qt::LeftButton);
                QCoreApplication::processEvents();
                QTest::mouseRelease(saveAll, Qt::LeftButton);
            });
            break;
        case Trigger::Shortcut:
            QVERIFY(QApplication::focusWidget());
            AppTestUtil::fromEventLoop([] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            });
            break;
        }
        canceler.stop();

        // The model holds the edit in every file.
        QStringList notEdited;
        for (AudioFile const* file : files()) {
            if (savedockedit::modelValue(file, type) != value)
                notEdited.append(file->path());
        }
        QVERIFY2(notEdited.isEmpty(), qPrintable(QStringLiteral("%1 files without the edit in the model, first %2")
                                                     .arg(notEdited.size()).arg(notEdited.value(0))));

        // Saved exactly when the disk holds what the model holds.
        QHash<QString, QMap<QString, QStringList>> const disk = ProgramSession::mutagenFields(paths);
        QCOMPARE(disk.size(), paths.size());
        QSet<AudioFile const*> unsaved;
        for (AudioFile const* file : w->appModel()->unsavedAudioFiles())
            unsaved.insert(file);
        int savedButDiffer = 0;
        int unsavedButEqual = 0;
        int differing = 0;
        QString example;
        for (AudioFile const* file : files()) {
            bool const equal = savedockedit::diskHolds(disk.value(file->path()), savedockedit::modelValue(file, type));
            if (!equal)
                ++differing;
            if (!equal && !unsaved.contains(file)) {
                ++savedButDiffer;
                if (example.isEmpty())
                    example = file->path();
            }
            if (equal && unsaved.contains(file))
                ++unsavedButEqual;
        }
        QVERIFY2(savedButDiffer == 0 && unsavedButEqual == 0,
                 qPrintable(QStringLiteral("%1 of %2 files count as saved but hold another value on disk (first %3); "
                                           "%4 count as unsaved but hold the model's value")
                                .arg(savedButDiffer).arg(paths.size()).arg(example).arg(unsavedButEqual)));
        if (!cancel) {
            QCOMPARE(differing, 0);
            return;
        }
        // The closing question counts the files that differ from the disk (a save that ended
        // before the cancel came leaves none, and closing would end the session).
        if (differing == 0) {
            qWarning("The save ended before the cancel came");
            return;
        }
        ScriptedUserPrompt& prompt = session.prompt();
        int const messages = prompt.requestsOf(QStringLiteral("message")).size();
        prompt.buttonAnswers.enqueue(QMessageBox::Cancel);
        QVERIFY(!w->close());
        QList<ScriptedUserPrompt::Request> const asked = prompt.requestsOf(QStringLiteral("message")).mid(messages);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().text.contains(QString::number(differing)), qPrintable(asked.first().text));
    }

    // A cell editor still open when the save starts (the save button takes no focus) is committed
    // first, and its file saved with the edit.
    void saveWithCellEditorOpen()
    {
        AppMainWindow* w = window();
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w, 30000));
        }
        QString const path = paths.at(1);
        ModelDataType const title = ProgramSession::tagField(int(TagItemType::Title));
        session.select({path}, {title});
        QTableView* view = w->services()->tableView();
        QModelIndex const cell = session.cell(path, title);
        QVERIFY(cell.isValid());
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(view->indexWidget(cell));
        auto* line = view->indexWidget(cell)->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Xylo Cell"));
        QToolButton* saveAll = savedockedit::visibleButton(w, FileActions::saveAllAction());
        QVERIFY(saveAll);
        AppTestUtil::fromEventLoop([saveAll] {
            QTest::mousePress(saveAll, Qt::LeftButton);
            QTest::mouseRelease(saveAll, Qt::LeftButton);
        });
        AudioFile const* file = session.file(path);
        QCOMPARE(savedockedit::modelValue(file, TagItemType::Title), QStringLiteral("Xylo Cell"));
        QVERIFY(savedockedit::diskHolds(ProgramSession::mutagenFields({path}).value(path), QStringLiteral("Xylo Cell")));
        QVERIFY(w->appModel()->unsavedAudioFiles().isEmpty());
    }
};

BRINDLE_TEST(TestSaveAfterDockEdit)
#include "TestSaveAfterDockEdit.moc"
