#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDockReloader.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/app/editors/EditorFixture.h"

#include <QtTest/QtTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolButton>

using namespace EditorFixture;

namespace {

using Values = QList<QPair<TagItemType, QVariant>>;

// What an editor shows and holds: per line its text, whether it is enabled and offers the edit
// button, and the texts of every file's item there.
QStringList shown(LineTagEditorWidget* editor)
{
    QStringList result;
    for (int i = 0; i < editor->inputLines().size(); ++i) {
        LineTagEditorWidget::InputLine const* line = editor->inputLines().at(i);
        QStringList items;
        for (TagItem const* item : editor->tagItems(i))
            items.append(item ? item->toString(QString()) : QStringLiteral("-"));
        result.append(QStringLiteral("%1|%2|%3|%4")
                          .arg(qobject_cast<QLineEdit*>(line->editor)->text())
                          .arg(line->editor->isEnabled())
                          .arg(!line->editButton->isHidden())
                          .arg(items.join(',')));
    }
    return result;
}

void setArtists(OperationQueue& queue, IAudioFileModel* model, AudioFile const* file, QStringList const& artists)
{
    auto* operation = new ModelUpdateOperation(AudioFileSelection(model));
    QList<QVariant> values;
    for (QString const& artist : artists)
        values.append(artist);
    operation->newAudioTag(file)->setTagValues(TagItemType::Artist, values);
    queue.apply(operation);
}

// A dock in a shown window, with a reloader that records each load.
struct DockHost
{
    QMainWindow window;
    QDockWidget* dock = new QDockWidget;
    QLineEdit* field = new QLineEdit;
    TagEditorDockReloader* reloader = nullptr;
    QList<AudioFileSelection> loads;
    QList<QList<AudioFile const*>> changed; // sorted; "null" loads have one null entry

    DockHost()
    {
        dock->setWidget(field);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.setCentralWidget(new QWidget);
        reloader = new TagEditorDockReloader(
            dock, [this](AudioFileSelection const& selection, AudioFileSelection::FileSet const* files) {
                loads.append(selection);
                QList<AudioFile const*> list;
                if (files)
                    list = QList<AudioFile const*>(files->begin(), files->end());
                else
                    list.append(nullptr);
                std::sort(list.begin(), list.end());
                changed.append(list);
            });
        window.show();
    }
};

} // namespace

// Loading the editors of a dock again: an editor that keeps what it read of unchanged files shows
// exactly what a fresh load shows, and the dock loads once per turn of the event loop, only while
// it is shown, and before anything of it looks at the editors.
class TestTagEditorReload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useEnglishTexts(); }

    void reloadShowsWhatAFullLoadShows_data()
    {
        QTest::addColumn<int>("editorType");
        QTest::addColumn<QString>("step");
        for (TagEditorType type : {TagEditorType::AllValues, TagEditorType::FirstValue}) {
            char const* name = type == TagEditorType::AllValues ? "all values" : "first value";
            for (char const* step : {"nothing", "file added", "file removed", "tag replaced, named",
                                     "tag replaced, not named", "edited", "third value", "values now agree"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, step))) << int(type) << QString(step);
            }
        }
    }

    // After each step, the editor reloaded with only the named files as changed shows the same
    // as an editor loaded afresh (ASan: no look at an item of a replaced tag).
    void reloadShowsWhatAFullLoadShows()
    {
        QFETCH(int, editorType);
        QFETCH(QString, step);
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QList<AudioFile*> files;
        files.append(file("/m/a.mp3", Values{{TagItemType::Artist, "a1"}, {TagItemType::Artist, "a2"}}, &owner));
        files.append(file("/m/b.mp3", Values{{TagItemType::Artist, "b1"}}, &owner));
        files.append(file("/m/c.mp3", Values{{TagItemType::Artist, "a1"}, {TagItemType::Artist, "a2"}}, &owner));
        AudioFile* added = file("/m/d.mp3", Values{{TagItemType::Artist, "d1"}}, &owner);
        QWidget window;
        auto create = [&] {
            return qobject_cast<LineTagEditorWidget*>(
                TagEditorWidget::create(TagItemType::Artist, TagEditorType(editorType), &window));
        };
        LineTagEditorWidget* editor = create();
        editor->setSelection(cells(&model, files, TagItemType::Artist));

        AudioFileSelection::FileSet named;
        if (step == QLatin1String("file added")) {
            files.append(added);
        } else if (step == QLatin1String("file removed")) {
            files.removeAt(1);
        } else if (step == QLatin1String("tag replaced, named") || step == QLatin1String("tag replaced, not named")) {
            setArtists(queue, &model, files.at(1), {"b2", "b3"});
            if (step == QLatin1String("tag replaced, named"))
                named.insert(files.at(1));
        } else if (step == QLatin1String("edited")) {
            editor->inputLines().at(0)->editButton->click();
            qobject_cast<QLineEdit*>(editor->inputLines().at(0)->editor)->setText(QStringLiteral("typed"));
            editor->updateData();
        } else if (step == QLatin1String("third value")) {
            setArtists(queue, &model, files.at(2), {"a1", "a2", "a3"});
            named.insert(files.at(2));
        } else if (step == QLatin1String("values now agree")) {
            setArtists(queue, &model, files.at(1), {"a1", "a2"});
            named.insert(files.at(1));
        }
        AudioFileSelection const selection = cells(&model, files, TagItemType::Artist);
        editor->reloadSelection(selection, named);
        QCOMPARE(editor->values().fileCount(), files.size());
        if (step == QLatin1String("edited")) {
            // The same cells again, none of their files changed: the edit in progress stays.
            QCOMPARE(shown(editor).value(0), QStringLiteral("typed|1|0|typed,typed,typed"));
            QCOMPARE(editor->hasPendingChanges(), true);
            // Told that a file changed, the editor loads it again and the edit goes.
            named.insert(files.at(1));
            editor->reloadSelection(selection, named);
        }
        LineTagEditorWidget* fresh = create();
        fresh->setSelection(selection);
        QCOMPARE(shown(editor), shown(fresh));
        QCOMPARE(editor->hasPendingChanges(), false);
    }

    // The editors of a multi-file editor look for replaced tags together: a file whose tag was
    // replaced without being named is read again by each of them, a named one too, and the others
    // keep the very items they read; a file left out and deleted meanwhile is not looked at (ASan).
    void multiEditorReadsReplacedTagsAgain_data()
    {
        QTest::addColumn<QString>("step");
        for (char const* step : {"named", "not named", "deleted"})
            QTest::newRow(step) << QString(step);
    }

    void multiEditorReadsReplacedTagsAgain()
    {
        QFETCH(QString, step);
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QList<AudioFile*> files;
        for (char const* name : {"a", "b", "c"})
            files.append(file(QStringLiteral("/m/%1.mp3").arg(name),
                              Values{{TagItemType::Artist, QStringLiteral("%1 artist").arg(name)},
                                     {TagItemType::Title, QStringLiteral("%1 title").arg(name)}},
                              &owner));
        MultiTagEditorWidget widget;
        widget.addCategory(TagItemCategory::BasicTags);
        widget.setSelection(cells(&model, files, TagItemType::Artist));
        auto const editorOf = [&](TagItemType type) {
            for (TagEditorWidget* editor : widget.tagEditorWidgets()) {
                if (editor->tagItemType() == type)
                    return editor;
            }
            return static_cast<TagEditorWidget*>(nullptr);
        };
        TagEditorWidget* titles = editorOf(TagItemType::Title);
        QVERIFY(titles && editorOf(TagItemType::Artist));
        TagItem const* keptTitle = titles->tagItem(files.at(0), 0);

        AudioFileSelection::FileSet changed;
        if (step == QLatin1String("deleted")) {
            // Named as changed by the operation that removed it, then deleted with the history.
            AudioFile* gone = files.takeAt(1);
            changed.insert(gone);
            delete gone;
        } else {
            setArtists(queue, &model, files.at(1), {"b2", "b3"});
            if (step == QLatin1String("named"))
                changed.insert(files.at(1));
        }
        widget.reloadSelection(cells(&model, files, TagItemType::Artist), changed);
        QCOMPARE(titles->values().fileCount(), files.size());
        for (AudioFile const* file : files) {
            AudioTag const* tag = file->tag(AudioTagType::All);
            QCOMPARE(titles->tagItem(file, 0), tag->tagItem(TagItemType::Title, 0));
            QCOMPARE(editorOf(TagItemType::Artist)->tagItem(file, 0), tag->tagItem(TagItemType::Artist, 0));
        }
        QCOMPARE(titles->tagItem(files.at(0), 0), keptTitle);
    }

    // Several selections in one turn give one load of the last one; the first load reads every
    // file, later ones the files the operations in between changed.
    void loadsOncePerTurn()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Artist, "a1"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Artist, "b1"}}, &owner);
        DockHost host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.reloader->setSelection(cells(&model, {a}, TagItemType::Artist));
        host.reloader->setSelection(cells(&model, {a, b}, TagItemType::Artist));
        QVERIFY(host.loads.isEmpty());
        QVERIFY(host.reloader->isPending());
        QTRY_COMPARE(host.loads.size(), 1);
        QCOMPARE(host.loads.first().audioFiles().size(), 2);
        QCOMPARE(host.changed.first(), QList<AudioFile const*>{nullptr});

        setArtists(queue, &model, b, {"b2"});
        host.reloader->setSelection(cells(&model, {a, b}, TagItemType::Artist));
        host.reloader->noteOperation(queue.undoStack().last());
        QTRY_COMPARE(host.loads.size(), 2);
        QCOMPARE(host.changed.last(), QList<AudioFile const*>{b});

        // An operation made known only after the load: the files are read at one more load.
        host.reloader->noteOperation(queue.undoStack().last());
        QVERIFY(host.reloader->isPending());
        QTRY_COMPARE(host.loads.size(), 3);
        QCOMPARE(host.changed.last(), QList<AudioFile const*>{b});
        QCoreApplication::processEvents();
        QCOMPARE(host.loads.size(), 3);
    }

    // A closed dock loads when it is shown again; an empty selection is loaded at once, so that
    // the editors let go of the files.
    void hiddenDockLoadsWhenShown()
    {
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Artist, "a1"}}, &owner);
        DockHost host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.dock->hide();
        host.reloader->setSelection(cells(&model, {a}, TagItemType::Artist));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(host.loads.isEmpty());
        host.dock->show();
        QTRY_COMPARE(host.loads.size(), 1);
        QCOMPARE(host.loads.last().audioFiles().size(), 1);

        host.dock->hide();
        host.reloader->setSelection(AudioFileSelection(&model));
        QTRY_COMPARE(host.loads.size(), 2);
        QVERIFY(host.loads.last().isEmpty());
    }

    // An edit ended while the dock waits to show the same cells again (the window tells the
    // selection again after updates) is applied, then the dock loads; an edit over a file whose tag
    // an operation has replaced since is dropped with the load, as before.
    void editEndedBeforeALoadIsDue_data()
    {
        QTest::addColumn<bool>("tagReplaced");
        QTest::newRow("new notice of the cells") << false;
        QTest::newRow("tag replaced meanwhile") << true;
    }

    void editEndedBeforeALoadIsDue()
    {
        QFETCH(bool, tagReplaced);
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "t1"}}, &owner);
        QMainWindow window;
        auto* dock = new TagEditorDockWidget(&queue, &window);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.setCentralWidget(new QWidget);
        auto* editor = qobject_cast<LineTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Title, TagEditorType::FirstValue, dock));
        QVERIFY(editor);
        dock->setEditor(editor);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AudioFileSelection const cellsOfA = cells(&model, {a}, TagItemType::Title);
        dock->setSelection(cellsOfA);
        QTRY_COMPARE(editor->inputLines().size(), 1);
        auto* line = qobject_cast<QLineEdit*>(editor->inputLines().first()->editor);
        QTRY_COMPARE(line->text(), QStringLiteral("t1"));

        line->setText(QStringLiteral("typed"));
        if (tagReplaced) {
            auto* operation = new ModelUpdateOperation(AudioFileSelection(&model));
            operation->newAudioTag(a)->setTagValue(TagItemType::Artist, QStringLiteral("other"), 0);
            queue.apply(operation);
            dock->noteOperation(operation);
        }
        dock->setSelection(cellsOfA);
        QEvent finished(QEvent::Type(TagEditorWidget::eventTypeEditingFinished()));
        QCoreApplication::sendEvent(editor, &finished);
        QString const title = a->tag(AudioTagType::All)->tagString(TagItemType::Title);
        QCOMPARE(title, tagReplaced ? QStringLiteral("t1") : QStringLiteral("typed"));
        QTRY_COMPARE(line->text(), title);
    }

    // Input for a widget of the dock while a load is due loads first; input elsewhere does not.
    void inputForTheDockLoadsFirst()
    {
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Artist, "a1"}}, &owner);
        DockHost host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.reloader->setSelection(cells(&model, {a}, TagItemType::Artist));
        QKeyEvent outside(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(host.window.centralWidget(), &outside);
        QVERIFY(host.loads.isEmpty());
        int loadsSeen = -1;
        connect(host.field, &QLineEdit::textEdited, [&] { loadsSeen = host.loads.size(); });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(host.field, &key);
        QCOMPARE(loadsSeen, 1);
        QVERIFY(!host.reloader->isPending());
    }
};

BRINDLE_TEST(TestTagEditorReload)
#include "TestTagEditorReload.moc"
