/*
 * Checks the geometry of the real main window with its docks, as laid out on a first start and as
 * changed by covers of different number. The tests share the single AppMainWindow instance and its
 * model, so they depend on running in declared order: the first works on an empty table, the
 * second inserts a file with two covers, and the third adds one with a single cover and switches
 * between both. Since layouts settle through the event loop, most geometry is polled and not read
 * once.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/script/AppModel.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/ViewActions.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>

#include <memory>

// The docks of a first start in the window a 1920 x 1080 screen gets (three quarters of it): the
// table keeps most of the width, the tag editor's page shows without scrolling, the cover dock
// takes the height its content needs, and the program log opens at a third of the table's height.
class TestFirstStartLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Held by pointer because it is created only after the program is initialised and is released
    // in cleanupTestCase, not with the test object.
    std::unique_ptr<ScriptedUserPrompt> prompt;

private slots:
    void initTestCase()
    {
        // The home folder is redirected before anything is initialised, so that settings come from
        // an empty folder and not from the user's own.
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        // The tests hide and reuse one window, so closing a last window must not end the
        // application between them.
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        // A precondition for the whole class: if the setting were already false, the window would
        // not be laid out as on a first start and the sizes below would mean nothing.
        QVERIFY(Settings::boolValue(BrindletuneApp::firstStartSetting));
        BrindletuneApp::setGlobalGuiStyles();
        prompt.reset(new ScriptedUserPrompt);
        TagEditorWidgetEventFilter::instance()->install();
    }

    void docksOfTheFirstStart()
    {
        AppMainWindow* window = AppMainWindow::instance();
        // The size is computed from a given screen size instead of the real one, so the result
        // does not depend on the machine. Three quarters of 1920 x 1080 is 1440 x 810.
        window->resize(AppMainWindow::firstStartSize(QSize(1920, 1080)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QDockWidget* tagEditor = window->docks()->tagEditorDock();
        QDockWidget* covers = window->docks()->artworkDock();
        QTableView* table = window->services()->tableView();
        QScrollArea* page = nullptr;
        // The docks are fitted once the layout has placed them: the tag editor's shown page.
        auto fitted = [&] {
            // Several scroll areas can exist in the dock, so only a visible one with content
            // counts. The lambda captures by reference and leaves its find in page for the checks
            // after the wait.
            for (QScrollArea* area : tagEditor->findChildren<QScrollArea*>()) {
                if (area->isVisible() && area->widget())
                    page = area;
            }
            // A scroll bar maximum of 0 means the content fits its viewport. While no page is
            // visible yet, page is null and the first operand keeps the wait going.
            return page && page->verticalScrollBar()->maximum() == 0;
        };
        // The condition is polled for up to two seconds. In the message, -1 stands for a page that
        // was not found.
        QVERIFY2(QTest::qWaitFor(fitted, 2000),
                 qPrintable(QStringLiteral("window %1x%2, tag editor %3 (page viewport %4, needs %5), cover dock %6 "
                                           "(least %7, hint %8), table %9")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(tagEditor->height())
                                .arg(page ? page->viewport()->height() : -1)
                                .arg(page ? page->widget()->sizeHint().height() : -1)
                                .arg(covers->height())
                                .arg(covers->minimumSizeHint().height())
                                .arg(covers->sizeHint().height())
                                .arg(table->height())));
        // In a window 1440 wide the table needs at least 864, which leaves the docks beside it at
        // most 40 percent.
        QVERIFY2(table->width() >= 0.6 * window->width(),
                 qPrintable(QStringLiteral("table %1 of %2").arg(table->width()).arg(window->width())));
        // The larger of the two hints is what the dock needs; the two pixels added below are
        // tolerance. A dock much taller than that would take room from the tag editor above.
        int const coverNeed = qMax(covers->minimumSizeHint().height(), covers->sizeHint().height());
        QVERIFY2(covers->height() <= coverNeed + 2,
                 qPrintable(QStringLiteral("cover dock %1, needs %2").arg(covers->height()).arg(coverNeed)));
        QCOMPARE(page->verticalScrollBar()->maximum(), 0);

        ViewActions::showLoggingDockAction()->trigger();
        QDockWidget* log = window->docks()->logDock();
        QVERIFY(log->isVisible());
        // The height is polled because the dock is resized after it is shown. The division is an
        // integer one, so with a table 301 high the limit is 100 + 1.
        QTRY_VERIFY(log->height() <= table->height() / 3 + 1);
        QVERIFY(table->height() > 2 * log->height());
        // The log dock is closed again because the later tests use the same window and would
        // otherwise find less height for the covers.
        window->docks()->logDock()->close();
        window->hide();
    }

    // A file with two covers selected: the cover dock grows to the tool bar, preview and
    // navigation the editor then shows; nothing of it lies outside the dock.
    void coverDockFollowsItsContent()
    {
        AppMainWindow* window = AppMainWindow::instance();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* dock = qobject_cast<TagEditorDockWidget*>(window->docks()->artworkDock());
        QVERIFY(dock && dock->editor());
        TagEditorWidget* editor = dock->editor();
        // This is the height without a cover and must be read before the file is selected, since
        // growth is measured against it.
        int const emptyHeight = dock->height();

        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The picture is encoded to PNG in memory, because the cover item takes coded bytes and
        // not a QImage. The path given to the file below does not need to exist.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/covers/1.mp3"),
                                                  QStringLiteral("Album|Ola Brenner|Ola Brenner||Song"), nullptr);
        auto* tag = new AudioTag();
        // Two covers are needed, not one: the navigation between pictures appears only with more
        // than one. Both may hold the same bytes.
        for (int i = 0; i < 2; ++i)
            tag->appendTagItem(new ArtworkTagItem(CodedImage(buffer.data()), ArtworkTagType::FrontCover, QString()));
        file->setTag(tag, AudioTagType::All);
        // The file enters the model through the operation queue, as a user's insertion would, and
        // stays there for the next test.
        auto* operation = new ModelInsertOperation(AudioFileSelection(window->appModel()->model()));
        operation->setAudioFiles({file});
        window->services()->operationQueue()->apply(operation);
        QAbstractItemModel* model = window->services()->tableView()->model();
        // Row 0 is the new file because the table was empty until now. ClearAndSelect is given so
        // that the row becomes selected and not just current.
        window->services()->tableView()->selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::ClearAndSelect);

        // Both conditions have to hold together: the editor must have claimed a least height, and
        // the dock must have grown beyond its empty state.
        QTRY_VERIFY(editor->minimumHeight() > 0 && dock->height() > emptyHeight);
        QTRY_VERIFY2(dock->widget()->height() >= editor->minimumHeight(),
                     qPrintable(QStringLiteral("dock %1, content %2, editor %3 (least %4)")
                                    .arg(dock->height())
                                    .arg(dock->widget()->height())
                                    .arg(editor->height())
                                    .arg(editor->minimumHeight())));
        // The editor's rectangle is moved into the dock's coordinates first. contains() then needs
        // all of it inside, so an edge cut off at the bottom fails.
        QVERIFY(dock->rect().contains(QRect(editor->mapTo(dock, QPoint(0, 0)), editor->size())));
        // The tag editor above gave the room: the dock ends above the status bar.
        QTRY_VERIFY2(dock->geometry().bottom() < window->statusBar()->geometry().top(),
                     qPrintable(QStringLiteral("dock ends at %1, status bar starts at %2")
                                    .arg(dock->geometry().bottom())
                                    .arg(window->statusBar()->geometry().top())));
        window->hide();
    }

    // On a laptop's screen, from a file with one cover to one with two: the editor claims the
    // height of the navigation that comes in addition, so the dock grows and the picture's caption
    // and the position under it stay below the picture.
    void coverDockOnASmallScreen()
    {
        AppMainWindow* window = AppMainWindow::instance();
        // The lower height leaves less room to share, so the dock has to take what the navigation
        // adds from its neighbours.
        window->resize(1366, 740);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* dock = qobject_cast<TagEditorDockWidget*>(window->docks()->artworkDock());
        auto* editor = qobject_cast<ArtworkTagEditorWidget*>(dock->editor());
        QVERIFY(editor);
        // First a file with one cover, then the file with two: the navigation comes in addition.
        QImage picture(600, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/covers/2.mp3"),
                                                  QStringLiteral("Album|Ola Brenner|Ola Brenner||Other"), nullptr);
        auto* tag = new AudioTag();
        tag->appendTagItem(new ArtworkTagItem(CodedImage(buffer.data()), ArtworkTagType::FrontCover, QString()));
        file->setTag(tag, AudioTagType::All);
        auto* operation = new ModelInsertOperation(AudioFileSelection(window->appModel()->model()));
        operation->setAudioFiles({file});
        window->services()->operationQueue()->apply(operation);
        QAbstractItemModel* model = window->services()->tableView()->model();
        QItemSelectionModel* selection = window->services()->tableView()->selectionModel();
        int one = -1;
        // The row of the new file is looked up by its displayed name, since its place in the view
        // is not assumed. The conditions on one end both loops at the first hit, before a later
        // cell could set it back to -1.
        for (int row = 0; row < model->rowCount() && one < 0; ++row) {
            for (int column = 0; column < model->columnCount() && one < 0; ++column)
                one = model->index(row, column).data().toString() == QLatin1String("2.mp3") ? row : -1;
        }
        // Exactly two rows are expected, the file of the previous test and this one. That makes 1
        // - one the other row: if the new file is in row 1, the one with two covers is in row 0.
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(one >= 0);
        selection->setCurrentIndex(model->index(one, 0), QItemSelectionModel::ClearAndSelect);
        ArtworkTagEditorWidget::Widgets const& w = editor->widgets();
        // With one cover the caption shows but the position does not, which confirms the starting
        // state before the switch.
        QTRY_VERIFY(w.infoLabel->isVisible() && !w.positionLabel->isVisible());
        // The pause lets the layout settle at the height for one cover. Switching at once could
        // skip that state, and the growth from one to two covers would not be tested.
        QTest::qWait(100);
        selection->setCurrentIndex(model->index(1 - one, 0), QItemSelectionModel::ClearAndSelect);
        QTRY_VERIFY(w.infoLabel->isVisible() && w.positionLabel->isVisible());
        // The least height the editor claims is that of what it shows now, navigation included.
        QTRY_COMPARE(editor->minimumHeight(), editor->sizeHint().height());
        // Widgets can sit in different parents, so their own geometry is not comparable. Mapping
        // each to the editor gives rectangles in one coordinate system.
        auto const place = [editor](QWidget* widget) { return QRect(widget->mapTo(editor, QPoint(0, 0)), widget->size()); };
        // QRect's bottom is top + height - 1, so a preview at 0 with height 200 ends at 199. A
        // caption starting at 200 passes, and one at 199 overlaps and fails.
        QTRY_VERIFY2(place(w.infoLabel).top() > place(w.previewStack).bottom(),
                     qPrintable(QStringLiteral("preview %1-%2, caption at %3, dock %4, editor %5 (least %6)")
                                    .arg(place(w.previewStack).top())
                                    .arg(place(w.previewStack).bottom())
                                    .arg(place(w.infoLabel).top())
                                    .arg(dock->height())
                                    .arg(editor->height())
                                    .arg(editor->minimumHeight())));
        QVERIFY(place(w.positionLabel).top() > place(w.infoLabel).bottom());
        window->hide();
    }

    void cleanupTestCase()
    {
        prompt.reset();
    }
};

BRINDLE_TEST(TestFirstStartLayout)
#include "TestFirstStartLayout.moc"
