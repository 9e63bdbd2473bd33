#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AudioFileTableDelegate.h"
#include "app/shell/AudioFileTableView.h"
#include "tests/app/shell_gui/StandInTableEditors.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ModelColumns.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QPainter>
#include <QtTest/QtTest>

namespace {

using ModelColumns::title;
using ModelColumns::artist;

} // namespace

// The cell delegate of the file table: an in-place edit is one undoable step or nothing, and cells
// are painted in the active colours.
class TestAudioFileTableDelegate : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are destroyed from the bottom up, so the view goes before the proxy, queue and
        // model it was built on. Keep it below them.
        AudioFileModelData data;
        AudioFileModel model{&data, {title, artist}};
        AudioFileProxyModel proxy{&model};
        OperationQueue queue;
        ScriptedUserPrompt prompt;
        StandInTableEditors editors{{TagItemType::Title, TagItemType::Artist}};
        AudioFileTableView view{&queue, &proxy, nullptr};

        Fixture()
        {
            // The artist stands before the title in a spec, while the columns are title (0) and
            // artist (1): the first file reads "Song 0/Ana Harrow" in texts().
            data.insert(AppTestUtil::taggedFiles({QStringLiteral("||Ana Harrow||Song 0"), QStringLiteral("||Ana Harrow||Song 1"),
                                                QStringLiteral("||Ola Brenner||Song 2")},
                                               nullptr));
            view.show();
        }

        AudioFileTableDelegate* delegate() const { return static_cast<AudioFileTableDelegate*>(view.itemDelegate()); }
        QString text(int row, int column) const { return proxy.index(row, column).data().toString(); }
        QStringList texts() const
        {
            QStringList all;
            for (int row = 0; row < proxy.rowCount(); ++row)
                all << text(row, 0) + QLatin1Char('/') + text(row, 1);
            return all;
        }
        // F2 acts on the current cell, so that is set first. The result is null if no editor
        // opened or it is of another class; callers check it before use.
        StandInEditor* open(int row, int column)
        {
            QModelIndex const cell = proxy.index(row, column);
            view.selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
            QTest::keyClick(&view, Qt::Key_F2);
            return qobject_cast<StandInEditor*>(view.indexWidget(cell));
        }
    };

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        AudioFileModel::setInPlaceEditorLookup([](TagItemType) { return true; });
    }

    void cleanupTestCase() { AudioFileModel::setInPlaceEditorLookup(nullptr); }

    void editWithAChangeIsOneUndoStep()
    {
        Fixture f;
        QStringList const before = f.texts();
        StandInEditor* editor = f.open(1, 0);
        QVERIFY(editor);
        QCOMPARE(f.delegate()->currentEditor(), editor);
        QCOMPARE(editor->text(), QStringLiteral("Song 1"));
        editor->setText(QStringLiteral("Night Ferry"));
        emit editor->editingFinished(editor);
        // Polled with the event loop running, as the commit and the closing of the editor may come
        // after the signal has returned.
        QTRY_COMPARE(f.queue.undoStack().size(), 1);
        QTRY_VERIFY(!f.view.indexWidget(f.proxy.index(1, 0)));
        // Exactly that cell changed (the table sorts by title, so its row moved).
        QStringList expected = before;
        expected.replace(1, QStringLiteral("Night Ferry/Ana Harrow"));
        QStringList after = f.texts();
        std::sort(expected.begin(), expected.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(after, expected);

        // Compared unsorted this time: undo has to bring back the old title and, with it, the old
        // row order.
        f.queue.undo();
        QCOMPARE(f.texts(), before);
    }

    void editWithoutAChangeLeavesNoTrace()
    {
        Fixture f;
        StandInEditor* editor = f.open(0, 1);
        QVERIFY(editor);
        emit editor->editingFinished(editor);
        QTRY_VERIFY(!f.view.indexWidget(f.proxy.index(0, 1)));

        // A changed but canceled edit writes nothing either.
        editor = f.open(2, 1);
        QVERIFY(editor);
        editor->setText(QStringLiteral("Someone Else"));
        emit editor->editingCanceled(editor);
        QTRY_VERIFY(!f.view.indexWidget(f.proxy.index(2, 1)));
        // Covers both edits above, the unchanged and the canceled one, because they share this
        // queue.
        QCOMPARE(f.queue.undoStack().size(), 0);
        QCOMPARE(f.text(2, 1), QStringLiteral("Ola Brenner"));
    }

    void editorDestroyedFromOutsideIsForgotten()
    {
        Fixture f;
        StandInEditor* editor = f.open(0, 0);
        QVERIFY(editor);
        // Deleted without any signal to the delegate, which must then report null and not a
        // dangling pointer.
        delete editor;
        QCOMPARE(f.delegate()->currentEditor(), nullptr);
    }

    void selectedCellsKeepTheirColoursInAnInactiveWindow()
    {
        Fixture f;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 16);
        option.state = QStyle::State_Enabled | QStyle::State_Selected; // not active
        // Without State_Active a style would normally take the Inactive group, here blue. Red in
        // the image shows that the delegate painted with the Active group.
        option.palette.setColor(QPalette::Active, QPalette::Highlight, Qt::red);
        option.palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::blue);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        f.delegate()->paint(&painter, option, f.proxy.index(0, 0));
        painter.end();
        // One pixel in from the top and right edges of the 40 x 16 cell, where the highlight fill
        // shows and not the title's letters.
        QCOMPARE(QColor(image.pixel(38, 1)), QColor(Qt::red));
    }
};

BRINDLE_TEST(TestAudioFileTableDelegate)
#include "TestAudioFileTableDelegate.moc"
