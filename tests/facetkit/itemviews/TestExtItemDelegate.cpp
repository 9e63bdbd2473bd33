/*
 * Checks an item delegate in two roles. For painting, a one-cell model is filled with a colour,
 * picture, icon or text, and the style option that the delegate prepares for the cell is compared.
 * For editing, a real table view opens an editor, and the delegate's slots commit or cancel it
 * from outside while signal spies count what the view is told. Pictures are generated, so the
 * tests need no image files.
 */
#include "facetkit/itemviews/ExtItemDelegate.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

namespace {

// A new pixmap has undefined contents, so it is filled before use.
QPixmap filledPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::darkGreen);
    return pixmap;
}

} // namespace

class TestExtItemDelegate : public QObject
{
    Q_OBJECT

private:
    // The style option of a 100 x 20 cell whose display value is the given one.
    QStyleOptionViewItem optionFor(ExtItemDelegate const& delegate, QStandardItemModel& model,
                                   QVariant const& display, QVariant const& decoration = QVariant())
    {
        // Clearing first keeps the new item at row 0, where the index below looks for it. The
        // model owns the appended item, so a second call deletes the item of the first.
        model.clear();
        auto* item = new QStandardItem;
        item->setData(display, Qt::DisplayRole);
        // Without a decoration the role stays unset, so the cell has no decoration of its own.
        if (decoration.isValid())
            item->setData(decoration, Qt::DecorationRole);
        model.appendRow(item);
        QStyleOptionViewItem option;
        // The cell does not start at the origin, so a size wrongly taken from its coordinates
        // would show.
        option.rect = QRect(10, 40, 100, 20);
        option.state = QStyle::State_Enabled;
        delegate.initStyleOption(&option, model.index(0, 0));
        return option;
    }

private slots:
    // Pictures that fit keep their size; larger ones shrink to the cell with their proportions.
    // 400 x 400 is limited by the height of 20 and becomes 20 x 20; 300 x 10 is limited by the
    // width of 100 and becomes 100 x 3. A direction that the picture fills is aligned left or top,
    // one with room to spare is centred.
    void pictureCells_data()
    {
        QTest::addColumn<QVariant>("display");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("alignment");

        QTest::newRow("colour fills the cell") << QVariant(QColor(Qt::red)) << QSize(100, 20)
                                               << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("small pixmap centred") << QVariant(filledPixmap(16, 16)) << QSize(16, 16)
                                              << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("large image scaled, top") << QVariant(filledPixmap(400, 400).toImage()) << QSize(20, 20)
                                                 << int(Qt::AlignHCenter | Qt::AlignTop);
        QTest::newRow("wide pixmap scaled, left") << QVariant(filledPixmap(300, 10)) << QSize(100, 3)
                                                  << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("icon at its own size") << QVariant(QIcon(filledPixmap(16, 16))) << QSize(16, 16)
                                              << int(Qt::AlignHCenter | Qt::AlignVCenter);
    }

    void pictureCells()
    {
        QFETCH(QVariant, display);
        QFETCH(QSize, pictureSize);
        QFETCH(int, alignment);
        ExtItemDelegate delegate;
        QStandardItemModel model;
        QStyleOptionViewItem const option = optionFor(delegate, model, display);

        QVERIFY(option.features & QStyleOptionViewItem::HasDecoration);
        // The value is shown as a picture only: with the display flag or a text left in the
        // option, the style would lay out text as well.
        QVERIFY(!(option.features & QStyleOptionViewItem::HasDisplay));
        QVERIFY(option.text.isEmpty());
        QCOMPARE(option.decorationPosition, QStyleOptionViewItem::Top);
        // The decoration takes the whole cell, not the picture's size; the alignment then places
        // the picture within it.
        QCOMPARE(option.decorationSize, QSize(100, 20));
        QCOMPARE(int(option.decorationAlignment), alignment);
        // Asks the icon which size it would deliver for this cell, which shows whether the picture
        // was scaled.
        QCOMPARE(option.icon.actualSize(option.decorationSize), pictureSize);
    }

    void repaintShowsTheSamePicture_data()
    {
        QTest::addColumn<QVariant>("display");
        QTest::newRow("large image") << QVariant(filledPixmap(400, 400).toImage());
        QTest::newRow("large pixmap") << QVariant(filledPixmap(300, 10));
        QTest::newRow("colour") << QVariant(QColor(Qt::red));
    }

    // An icon keeps its scaled and selected forms in Qt's pixmap cache under its pixmap's key: a
    // cell painted again must hand over the same pixmap, or every paint adds entries to that cache.
    void repaintShowsTheSamePicture()
    {
        QFETCH(QVariant, display);
        ExtItemDelegate delegate;
        QStandardItemModel model;
        // Called only to fill the model; its option is not used. Calling it for each paint would
        // replace the item, and the test would no longer paint the same cell twice.
        optionFor(delegate, model, display);
        // Prepares a fresh option for the same cell, as a repaint does, and returns the key of the
        // pixmap handed out. Equal keys mean the same pixmap contents, taken from Qt's cache and
        // not made anew.
        auto paintedForm = [&](QIcon::Mode mode) {
            QStyleOptionViewItem option;
            option.rect = QRect(10, 40, 100, 20);
            option.state = QStyle::State_Enabled | QStyle::State_Selected;
            delegate.initStyleOption(&option, model.index(0, 0));
            return option.icon.pixmap(option.decorationSize, mode).cacheKey();
        };
        // The selected form is derived from the normal one, so both must be stable.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            qint64 const first = paintedForm(mode);
            QCOMPARE(paintedForm(mode), first);
        }
    }

    void textAndModelDecorations()
    {
        ExtItemDelegate delegate;
        // These settings concern cells whose decoration comes from the model beside a text; the
        // last checks expect them unchanged in the option.
        delegate.decorationPosition = QStyleOptionViewItem::Right;
        delegate.decorationAlignment = Qt::AlignRight | Qt::AlignBottom;
        QStandardItemModel model;

        QStyleOptionViewItem text = optionFor(delegate, model, QStringLiteral("Dawn Chorus"));
        QVERIFY(text.features & QStyleOptionViewItem::HasDisplay);
        // The delegate's settings alone must not announce a decoration when the model has none.
        QVERIFY(!(text.features & QStyleOptionViewItem::HasDecoration));
        QCOMPARE(text.text, QStringLiteral("Dawn Chorus"));

        QStyleOptionViewItem decorated =
            optionFor(delegate, model, QStringLiteral("Dawn Chorus"), QIcon(filledPixmap(16, 16)));
        QVERIFY(decorated.features & QStyleOptionViewItem::HasDisplay);
        QCOMPARE(decorated.text, QStringLiteral("Dawn Chorus"));
        QCOMPARE(decorated.decorationPosition, QStyleOptionViewItem::Right);
        QCOMPARE(decorated.decorationAlignment, Qt::AlignRight | Qt::AlignBottom);
    }

    void editorCommittedFromOutside()
    {
        QStandardItemModel model(2, 1);
        model.setData(model.index(0, 0), QStringLiteral("old"));
        QTableView view;
        // A view does not take ownership of its delegate, so the view is made its parent.
        auto* delegate = new ExtItemDelegate(&view);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.show();
        QSignalSpy commits(delegate, &QAbstractItemDelegate::commitData);
        QSignalSpy closes(delegate, &QAbstractItemDelegate::closeEditor);

        view.edit(model.index(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(delegate->currentEditor());
        QVERIFY(editor);
        editor->setText(QStringLiteral("new"));
        delegate->acceptEditor();
        QCOMPARE(commits.count(), 1);
        // Already readable here, because the view handles the commit signal directly during
        // acceptEditor().
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("new"));
        // The view removes a closed editor by deferred deletion, so this has to wait for the event
        // loop.
        QTRY_VERIFY(!delegate->currentEditor());

        // Once the editor is gone, neither slot does anything.
        delegate->acceptEditor();
        delegate->cancelEditor();
        QCOMPARE(commits.count(), 1);
        // The single close belongs to the accepted editor; the two calls without an editor added
        // none.
        QCOMPARE(closes.count(), 1);

        // Cancelling closes without writing.
        view.edit(model.index(1, 0));
        // The first editor has been deleted by now, so the pointer must be fetched again before
        // use.
        editor = qobject_cast<QLineEdit*>(delegate->currentEditor());
        QVERIFY(editor);
        editor->setText(QStringLiteral("dropped"));
        delegate->cancelEditor();
        QCOMPARE(commits.count(), 1);
        QCOMPARE(closes.count(), 2);
        QVERIFY(model.data(model.index(1, 0)).isNull());
    }

    void sendingEditor()
    {
        QStandardItemModel model(1, 1);
        QTableView view;
        auto* delegate = new ExtItemDelegate(&view);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.show();
        view.edit(model.index(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(delegate->currentEditor());
        QVERIFY(editor);
        // The slot has no parameter for the editor; it takes the sender of the signal, so it has
        // to be reached through a connection.
        connect(editor, &QLineEdit::returnPressed, delegate, &ExtItemDelegate::acceptSendingEditor);
        QSignalSpy commits(delegate, &QAbstractItemDelegate::commitData);
        editor->setText(QStringLiteral("typed"));
        // Emitted directly and not by a key press, so the delegate's own handling of the Enter key
        // has no part in the commit.
        emit editor->returnPressed();
        QCOMPARE(commits.count(), 1);
        QCOMPARE(commits.first().first().value<QWidget*>(), editor);

        // Called directly, without a sender, the slots do nothing.
        delegate->acceptSendingEditor();
        delegate->cancelSendingEditor();
        QCOMPARE(commits.count(), 1);
    }
};

BRINDLE_TEST(TestExtItemDelegate)
#include "TestExtItemDelegate.moc"
