/*
 * Checks the three data type pickers, a tree, a combo box and a list widget, by filling them with
 * data types and comparing what they report afterwards. The tree tests tick items straight on the
 * model or pass in a whole update set, then read back the chosen types and the update type box of
 * a row. The list widget tests press its buttons, and a ScriptedUserPrompt handler plays the user
 * inside the add dialog. In each test the types go in before items are looked up.
 */
#include "app/model/ModelDataType.h"
#include "app/model/UpdateSet.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

namespace {

ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

QList<ModelDataType> tagTypes()
{
    return ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory);
}

// Collects the data behind the rows, not their texts, so a comparison is independent of the
// language. Row order is kept, which makes the order of the choices part of what is compared.
QList<int> comboValues(ExtComboBox const* box)
{
    QList<int> values;
    for (int i = 0; i < box->count(); ++i)
        values.append(box->itemData(i).toInt());
    return values;
}

// The data types the catalogue's items stand for, in tree order.
void collectDataTypes(QStandardItem const* item, QList<ModelDataType>& list)
{
    // A heading yields an invalid type and is left out, but its children are still visited. An
    // item comes before its children, which gives the order that catalogueTypes() hands on.
    ModelDataType const type = ModelDataTypeTreeView::itemDataType(item);
    if (type.isValid())
        list.append(type);
    for (int row = 0; row < item->rowCount(); ++row)
        collectDataTypes(item->child(row, 0), list);
}

QList<ModelDataType> catalogueTypes(ModelDataTypeTreeView const& tree)
{
    QList<ModelDataType> list;
    // The invisible root is not a row itself; its children are the top-level items, so one call
    // from here reaches the whole catalogue.
    collectDataTypes(tree.dataTypeModel()->invisibleRootItem(), list);
    return list;
}

// The tree of the add dialog that the list widget runs.
ModelDataTypeTreeView* treeOf(QDialog* dialog)
{
    // The search covers all descendants and goes by type alone, so it does not matter how deep in
    // the dialog's layout the tree sits.
    return dialog->findChild<ModelDataTypeTreeView*>();
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every test builds its own widgets, so only
// the translations made in initTestCase() are shared.
class TestDataTypePickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        // Runs once before the tests and fixes both locales to US English, so the texts do not
        // follow the settings of the machine.
        UiString::createTranslations_E(english, english);
    }

    void ticksSpreadDownAndUp()
    {
        ModelDataTypeTreeView tree(Checkable | ShowUpdateTypes, NonTextItems);
        // The spy listens before the types go in, so signals sent while filling count too. That is
        // why the last check sets a lower bound, not an exact number.
        QSignalSpy changed(&tree, &ModelDataTypeTreeView::selectionChanged);
        tree.setDataTypes(tagTypes());
        tree.show();
        QStandardItem* title = tree.itemForDataType(tag(TagItemType::Title));
        QVERIFY(title);
        QStandardItem* group = title->parent();
        // With a single child, unticking it would leave the group unchecked and not partially
        // checked, so the later check needs at least two rows.
        QVERIFY(group && group->rowCount() > 1);
        // isHidden() tells the box's own state. isVisible() would also depend on whether the
        // parents are on screen.
        QVERIFY(tree.updateTypeComboBox(title)->isHidden());

        // The tick has to reach the children within this call, because the next lines read them
        // without running the event loop.
        group->setCheckState(Qt::Checked);
        for (int row = 0; row < group->rowCount(); ++row)
            QCOMPARE(group->child(row)->checkState(), Qt::Checked);
        QVERIFY(!tree.updateTypeComboBox(title)->isHidden());
        QVERIFY(tree.selectedDataTypes().contains(tag(TagItemType::Title)));

        // Goes the other way: one child off while the others stay on turns the group partial, and
        // the child's box is hidden again.
        title->setCheckState(Qt::Unchecked);
        QCOMPARE(group->checkState(), Qt::PartiallyChecked);
        QVERIFY(tree.updateTypeComboBox(title)->isHidden());
        QVERIFY(!tree.selectedDataTypes().contains(tag(TagItemType::Title)));
        QVERIFY(changed.count() >= 3);
    }

    // A box shown by ticking its row after the tree was laid out gets the width it asks for and
    // paints its text over the row's background, not a black block.
    void updateTypeBoxOnScreen()
    {
        ModelDataTypeTreeView tree(Checkable | ShowUpdateTypes, NonTextItems);
        tree.setDataTypes(tagTypes());
        tree.resize(700, 400);
        tree.show();
        // The row must be ticked only after the first layout, else the box would simply be placed
        // along with everything else.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QStandardItem* album = tree.itemForDataType(tag(TagItemType::Album));
        album->setCheckState(Qt::Checked);
        ExtComboBox* box = tree.updateTypeComboBox(album);
        // Visibility and width may settle in a later pass of the event loop, so both are polled.
        QTRY_VERIFY(box->isVisible());
        QTRY_VERIFY(box->width() >= box->sizeHint().width());
        QImage const picture = tree.grab().toImage();
        // A point 3 pixels in from the right and top edges of the box, translated to the tree's
        // coordinates because the picture shows the whole tree. A box 120 wide is probed at its
        // own x = 117.
        QPoint const inside = box->mapTo(&tree, QPoint(box->width() - 3, 3));
        QCOMPARE(picture.pixelColor(inside), tree.palette().color(QPalette::Base));
    }

    // Four update types for the album cover, starting at "only if better"; two for the rest.
    void updateTypeChoices()
    {
        ModelDataTypeTreeView tree(Checkable | ShowUpdateTypes, NonTextItems);
        tree.setDataTypes(tagTypes());
        ExtComboBox* artwork = tree.updateTypeComboBox(tree.itemForDataType(tag(TagItemType::Artwork)));
        ExtComboBox* title = tree.updateTypeComboBox(tree.itemForDataType(tag(TagItemType::Title)));
        QVERIFY(artwork && title);
        QCOMPARE(comboValues(artwork), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(artwork->currentData().toInt(), 2);
        // Row and value differ here: value 3 sits in row 1. Code that takes the row for the update
        // type would go wrong.
        QCOMPARE(comboValues(title), (QList<int>{1, 3}));
        QCOMPARE(title->currentData().toInt(), 1);
    }

    void updateSetsInAndOut()
    {
        ModelDataTypeTreeView tree(Checkable | ShowUpdateTypes, NonTextItems);
        tree.setDataTypes(tagTypes());
        // A data type the catalogue lacks (a file attribute here) is passed over.
        UpdateSet const set(-1, QString(),
                            {{tag(TagItemType::Album), UpdateType::UpdateIfEmpty},
                             {tag(TagItemType::Artwork), UpdateType::KeepExistingAddNew},
                             {ModelDataType::fileAttribute(1), UpdateType::UpdateAlways}});
        tree.setSelectedUpdateSet(set);
        UpdateSet const read = tree.selectedUpdateSet();
        QCOMPARE(read.id, -1);
        // Comparing the whole map also proves that the file attribute was dropped and that no
        // other item got ticked.
        QCOMPARE(read.updateTypes, (QMap<ModelDataType, UpdateType>{
                                       {tag(TagItemType::Album), UpdateType::UpdateIfEmpty},
                                       {tag(TagItemType::Artwork), UpdateType::KeepExistingAddNew}}));

        tree.setSelectedUpdateSet(UpdateSet::updateAllSet());
        // Equality includes the order: the selected types come out in the same order as the walk
        // through the catalogue.
        QCOMPARE(tree.selectedDataTypes(), catalogueTypes(tree));

        // Without update types every ticked type has update type 0.
        ModelDataTypeTreeView plainTypes(Checkable, NonTextItems);
        plainTypes.setDataTypes(tagTypes());
        // The same set goes in as above, but the album's UpdateIfEmpty comes back as None.
        plainTypes.setSelectedUpdateSet(set);
        QCOMPARE(plainTypes.selectedUpdateSet().updateTypes.value(tag(TagItemType::Album)), UpdateType::None);
    }

    // A tree without check boxes reports its current item; a group as current item gives nothing.
    void plainTree()
    {
        ModelDataTypeTreeView tree({}, {});
        tree.setDataTypes(ModelDataType::allDataTypes());
        QVERIFY(tree.selectedDataTypes().isEmpty());
        // There is nothing to tick in this tree, so even the set with everything in it selects
        // nothing.
        tree.setSelectedUpdateSet(UpdateSet::updateAllSet());
        QVERIFY(tree.selectedDataTypes().isEmpty());
        QSignalSpy changed(&tree, &ModelDataTypeTreeView::selectionChanged);
        tree.setCurrentIndex(tree.itemForDataType(tag(TagItemType::Genre))->index());
        QCOMPARE(tree.selectedDataTypes(), QList<ModelDataType>{tag(TagItemType::Genre)});
        QVERIFY(changed.count() > 0);
        // The first top-level row is a group heading, so the genre reported before has to
        // disappear.
        tree.setCurrentIndex(tree.model()->index(0, 0));
        QVERIFY(tree.selectedDataTypes().isEmpty());
    }

    void comboBox()
    {
        ModelDataTypeComboBox box(ModelDataType::allDataTypes(), {});
        // The box starts without a choice, although it already has entries.
        QCOMPARE(box.currentIndex(), -1);
        QVERIFY(!box.currentDataType().isValid());
        QVERIFY(box.currentTagScript().isEmpty());
        QVERIFY(box.sizeHint().width() >= box.treeView()->minimumWidth());

        QModelIndex const genre = box.dataTypeModel()->indexForDataType(tag(TagItemType::Genre));
        // An entry below a heading cannot be named by a row number alone, so the choice is made
        // through a model index.
        box.setCurrentModelIndex(genre);
        QCOMPARE(box.currentDataType(), tag(TagItemType::Genre));
        QCOMPARE(box.currentTagScript(), QStringLiteral("%genre%"));

        // A heading cannot stay chosen.
        box.setCurrentModelIndex(genre.parent());
        // Qt sends activated() when the user picks an entry, not when code sets the index, so the
        // test sends it to trigger the reset to -1.
        emit box.activated(box.currentIndex());
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentDataType().category, ModelDataTypeCategory::InvalidTypeCategory);
    }

    void listOffersOnlyUnlisted()
    {
        ScriptedUserPrompt prompt;
        ModelDataTypeListWidget list;
        list.setAvailableDataTypes(tagTypes());
        list.setDataTypes({tag(TagItemType::Title), tag(TagItemType::Artist)});
        // Connected after the list is filled, so that the count starts at 0.
        QSignalSpy changed(&list, &ModelDataTypeListWidget::selectedDataTypesChanged);
        QList<ModelDataType> offered;
        // Runs while click() is still on the stack, so the captured reference stays valid and is
        // filled when click() returns.
        prompt.dialogHandler = [&offered](QDialog* dialog) {
            ModelDataTypeTreeView* tree = treeOf(dialog);
            offered = tree->dataTypeModel()->dataTypes();
            return int(QDialog::Accepted); // nothing ticked
        };
        list.addButton()->click();
        QCOMPARE(offered.size(), tagTypes().size() - 2);
        QVERIFY(!offered.contains(tag(TagItemType::Title)) && !offered.contains(tag(TagItemType::Artist)));
        QCOMPARE(changed.count(), 0);

        prompt.dialogHandler = [](QDialog* dialog) {
            ModelDataTypeTreeView* tree = treeOf(dialog);
            tree->setChecked(tree->itemForDataType(tag(TagItemType::Genre)), true);
            tree->setChecked(tree->itemForDataType(tag(TagItemType::Album)), true);
            return int(QDialog::Accepted);
        };
        list.addButton()->click();
        // Two types were added in one go, and that makes one signal, not one for each type.
        QCOMPARE(changed.count(), 1);
        // Appended in tree order and selected.
        QCOMPARE(list.dataTypes().size(), 4);
        QCOMPARE(list.dataTypes().mid(0, 2), (QList<ModelDataType>{tag(TagItemType::Title), tag(TagItemType::Artist)}));
        // Compared as a set, so the test does not depend on whether album or genre comes first in
        // the tree.
        QCOMPARE(QSet<ModelDataType>(list.dataTypes().begin() + 2, list.dataTypes().end()),
                 (QSet<ModelDataType>{tag(TagItemType::Album), tag(TagItemType::Genre)}));
        QCOMPARE(list.listWidget()->selectionModel()->selectedRows().size(), 2);
        // Two old and two new entries make rows 0 to 3; the last one added becomes the current
        // row.
        QCOMPARE(list.listWidget()->currentRow(), 3);
    }

    void listMovesAndRemovesBlocks()
    {
        ModelDataTypeListWidget list;
        QList<ModelDataType> const five{tag(TagItemType::Title), tag(TagItemType::Artist), tag(TagItemType::Album),
                                        tag(TagItemType::Genre), tag(TagItemType::Comment)};
        list.setDataTypes(five);
        // Selects the rows from top to bottom, both included, and drops any earlier selection.
        auto const select = [&list](int top, int bottom) {
            QItemSelection const selection(list.listWidget()->model()->index(top, 0),
                                           list.listWidget()->model()->index(bottom, 0));
            list.listWidget()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        };
        select(0, 0);
        QVERIFY(!list.upButton()->isEnabled());
        // A click on a disabled button does nothing, so the slot is called directly to show that
        // it leaves a block at the top alone.
        list.onUpButtonClicked();
        QCOMPARE(list.dataTypes(), five);

        select(0, 2);
        list.downButton()->click();
        // Moving rows 0 to 2 down by one lets the entry below, five[3], jump over the block to row
        // 0.
        QCOMPARE(list.dataTypes(), (QList<ModelDataType>{five[3], five[0], five[1], five[2], five[4]}));
        QCOMPARE(list.listWidget()->item(1)->text(), toUiString(five[0]).toString(true));
        QList<int> selected;
        for (QModelIndex const& index : list.listWidget()->selectionModel()->selectedRows())
            selected.append(index.row());
        // selectedRows() promises no order, so the rows are sorted before they are compared.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<int>{1, 2, 3}));
        // The block now fills rows 2 to 4 and the order is five[3], five[4], five[0], five[1],
        // five[2]; there is no room left below.
        list.downButton()->click();
        QVERIFY(!list.downButton()->isEnabled());
        list.onDownButtonClicked();
        QCOMPARE(list.dataTypes().last(), five[2]);

        // Rows 3 and 4 hold five[1] and five[2], so five[3], five[4] and five[0] remain.
        select(3, 4);
        list.removeButton()->click();
        QCOMPARE(list.dataTypes().size(), 3);
        QCOMPARE(list.listWidget()->count(), 3);
        // The shown rows and the list of data types must stay in step after a removal.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.listWidget()->item(i)->text(), toUiString(list.dataTypes()[i]).toString(true));
        QVERIFY(!list.removeButton()->isEnabled());
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
BRINDLE_TEST(TestDataTypePickers)
#include "TestDataTypePickers.moc"
