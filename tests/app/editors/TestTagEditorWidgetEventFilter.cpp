#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/editors/TagEditorWidgetEventFilter.h"
#include "tests/app/editors/EditorFixture.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtTest/QtTest>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace EditorFixture;

namespace {

// Records the editing events an editor receives, in order.
class EventLog : public QObject
{
public:
    QStringList events;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == TagEditorWidget::eventTypeEditingStarted())
            events << watched->objectName() + QStringLiteral(" started");
        else if (event->type() == TagEditorWidget::eventTypeEditingFinished())
            events << watched->objectName() + QStringLiteral(" finished");
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
            events << watched->objectName() + QStringLiteral(" tab");
        return false;
    }
};

QLineEdit* editorField(TagEditorWidget* editor)
{
    return qobject_cast<QLineEdit*>(static_cast<LineTagEditorWidget*>(editor)->inputLines().at(0)->editor);
}

} // namespace

// The application-wide filter that tells editors when editing in them starts and finishes.
class TestTagEditorWidgetEventFilter : public QObject
{
    Q_OBJECT

    QWidget* window = nullptr;
    TagEditorWidget* title = nullptr;
    TagEditorWidget* artist = nullptr;
    TagEditorWidget* cell = nullptr;
    QLineEdit* outside = nullptr;
    QScrollArea* scrollArea = nullptr;
    EventLog log;
    // The main window's command "edit currently selected tags".
    TestMainWindowServices services;
    QAction* editAction = nullptr;

private slots:
    void initTestCase()
    {
        useEnglishTexts();
        TagEditorWidgetEventFilter::instance()->install();
        TagEditorWidgetEventFilter::instance()->install();
        IMainWindowServices::install(&services);
    }

    void cleanupTestCase() { IMainWindowServices::install(nullptr); }

    void init()
    {
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        scrollArea = new QScrollArea(window);
        scrollArea->setFocusPolicy(Qt::NoFocus); // as the dock's tabs
        auto* inner = new QWidget;
        auto* innerLayout = new QVBoxLayout(inner);
        title = TagEditorWidget::create(TagItemType::Title, TagEditorType::FirstValue, inner);
        artist = TagEditorWidget::create(TagItemType::Artist, TagEditorType::AllValues, inner);
        cell = TagEditorWidget::create(TagItemType::Album, TagEditorType::InPlace, inner);
        title->setObjectName(QStringLiteral("title"));
        artist->setObjectName(QStringLiteral("artist"));
        cell->setObjectName(QStringLiteral("cell"));
        for (TagEditorWidget* editor : {title, artist, cell}) {
            editor->setEnabled(true);
            innerLayout->addWidget(editor);
            editor->installEventFilter(&log);
        }
        inner->setMinimumHeight(2000);
        scrollArea->setWidget(inner);
        scrollArea->setWidgetResizable(true);
        layout->addWidget(scrollArea);
        outside = new QLineEdit(window);
        layout->addWidget(outside);
        editAction = new QAction(window);
        editAction->setShortcut(Qt::Key_F2);
        window->addAction(editAction);
        services.setEditSelectionAction(editAction);
        window->resize(400, 300);
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        outside->setFocus();
        QApplication::processEvents();
        log.events.clear();
    }

    void cleanup()
    {
        delete window;
        QApplication::processEvents();
        QVERIFY(!TagEditorWidgetEventFilter::instance()->currentEditor());
    }

    // From one editor into another: finished to the first, started to the second, posted; a
    // second click inside the second posts nothing; the table (outside) ends the edit.
    void movingBetweenEditors()
    {
        QTest::mouseClick(editorField(title), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(log.events, QStringList{"title started"});
        QSignalSpy finished(title, &TagEditorWidget::editingFinished);
        QTest::mouseClick(editorField(artist), Qt::LeftButton);
        QCOMPARE(TagEditorWidgetEventFilter::instance()->currentEditor(), artist);
        QCOMPARE(finished.count(), 0); // posted, not sent
        QApplication::processEvents();
        QCOMPARE(log.events, (QStringList{"title started", "title finished", "artist started"}));
        QCOMPARE(finished.count(), 1);
        QTest::mouseClick(editorField(artist), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(log.events.size(), 3);

        // A scroll bar keeps the current editor.
        QTest::mousePress(scrollArea->verticalScrollBar(), Qt::LeftButton);
        QTest::mouseRelease(scrollArea->verticalScrollBar(), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(TagEditorWidgetEventFilter::instance()->currentEditor(), artist);

        QTest::mouseClick(outside, Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(log.events.last(), QStringLiteral("artist finished"));
        QVERIFY(!TagEditorWidgetEventFilter::instance()->currentEditor());
        QVERIFY(!editorField(artist)->hasFocus());
    }

    // F2 (and Shift+F2) inside the current editor reaches the field, not the table command;
    // outside editors it starts the command.
    void editShortcutInsideTheEditor()
    {
        QSignalSpy triggered(editAction, &QAction::triggered);
        QTest::mouseClick(editorField(title), Qt::LeftButton);
        QTest::keyClick(editorField(title), Qt::Key_F2);
        QTest::keyClick(editorField(title), Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(triggered.count(), 0);
        QTest::mouseClick(outside, Qt::LeftButton);
        QTest::keyClick(outside, Qt::Key_F2);
        QCOMPARE(triggered.count(), 1);
    }

    // Tab inside a dock editor goes to the editor as a whole; inside a cell editor it is left
    // to the usual handling.
    void tabGoesToTheEditor()
    {
        QTest::mouseClick(editorField(title), Qt::LeftButton);
        QVERIFY(editorField(title)->hasFocus());
        QTest::keyClick(editorField(title), Qt::Key_Tab);
        QVERIFY(log.events.contains(QStringLiteral("title tab")));
        QTest::mouseClick(editorField(cell), Qt::LeftButton);
        QCOMPARE(TagEditorWidgetEventFilter::instance()->currentEditor(), cell);
        QTest::keyClick(editorField(cell), Qt::Key_Tab);
        QVERIFY(!log.events.contains(QStringLiteral("cell tab")));
    }

    // Finishing at once (before save or close): the finished signal comes now.
    void finishCurrentEditAtOnce()
    {
        QTest::mouseClick(editorField(title), Qt::LeftButton);
        QSignalSpy finished(title, &TagEditorWidget::editingFinished);
        TagEditorWidgetEventFilter::instance()->finishCurrentEdit();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!TagEditorWidgetEventFilter::instance()->currentEditor());
    }

    // Deleting the current editor leaves none, and nothing is logged (checked in cleanup).
    void deletingTheCurrentEditor()
    {
        QTest::mouseClick(editorField(artist), Qt::LeftButton);
        QCOMPARE(TagEditorWidgetEventFilter::instance()->currentEditor(), artist);
        delete artist;
        QVERIFY(!TagEditorWidgetEventFilter::instance()->currentEditor());
    }
};

BRINDLE_TEST(TestTagEditorWidgetEventFilter)
#include "TestTagEditorWidgetEventFilter.moc"
