/*
 * Shows the credits of the selected files in two tables and turns the cells back into one list of
 * people per file. On setup, each file's loaded people are split by their musician flag, and the
 * lists are merged row by row into the tables. On the way back the cells are read once per file,
 * together with that file's own loaded people, who fill in blank cells. The row numbers kept in
 * initialRows tie a table row to a loaded person, so writing and reading must agree on them. Only
 * value position 0 is handled.
 */
#include "app/editors/InvolvedPeopleListTagEditorWidget.h"

#include "basalkit/common/VariantUtil.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/TableEditorWidget.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>

namespace {

// Column 0 takes the name and column 1 the role; the methods that fill and read the tables rely on
// this order.
TableEditorWidget* addTable(QGridLayout* grid, int row, unsigned int titleId, unsigned int nameId, unsigned int roleId,
                            QWidget* parent)
{
    auto* box = new QGroupBox(UiString(titleId).toString(true), parent);
    auto* layout = new QHBoxLayout(box);
    auto* table = new TableEditorWidget(box);
    table->table()->setColumnCount(2);
    table->table()->setHorizontalHeaderLabels({UiString(nameId).toString(true), UiString(roleId).toString(true)});
    layout->addWidget(table);
    grid->addWidget(box, row, 0);
    return table;
}

// Treats an invalid value and the no-value marker alike as blank text, so callers need to test for
// emptiness only.
QString cellText(QVariant const& value)
{
    return value.isValid() && !VariantUtil::isNoValueMarker(value) ? value.toString() : QString();
}

} // namespace

InvolvedPeopleListTagEditorWidget::InvolvedPeopleListTagEditorWidget(TagItemType itemType, TagEditorType editorType,
                                                                     QWidget* parent)
    : TagEditorWidget(itemType, editorType, parent)
{
    _layout->setContentsMargins(LayoutUtil::defaultMargins());
    _musiciansTable = addTable(_layout, 0, musiciansId, musicianNameId, playedInstrumentId, this);
    _otherPeopleTable = addTable(_layout, 1, otherPeopleId, personNameId, jobOrRoleId, this);
}

void InvolvedPeopleListTagEditorWidget::writeTableEditorData(TableEditorWidget* table, QList<QList<Person>> const& lists)
{
    int rows = 0;
    for (QList<Person> const& list : lists)
        rows = qMax(rows, list.size());
    // Each filled row records its position in the loaded lists, by which readTableEditorData finds
    // a file's own person. A row without an entry here reads as -1 there and counts as new.
    table->initialRows.clear();
    for (int row = 0; row < rows; ++row)
        table->initialRows.append(row);
    table->table()->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        QList<QVariant> names;
        QList<QVariant> roles;
        for (QList<Person> const& list : lists) {
            // A list that ends before this row contributes an invalid value. Lists of 2 and 3
            // people give three rows, and the last row compares an invalid value with a real one.
            names.append(row < list.size() ? QVariant(list.at(row).name) : QVariant());
            roles.append(row < list.size() ? QVariant(list.at(row).role) : QVariant());
        }
        QVariant const name = VariantUtil::uniformize(names);
        QVariant const role = VariantUtil::uniformize(roles);
        table->setData(row, 0, name.isValid() ? QVariant(cellText(name)) : QVariant());
        table->setData(row, 1, role.isValid() ? QVariant(cellText(role)) : QVariant());
    }
}

QList<InvolvedPeopleListTagEditorWidget::Person> InvolvedPeopleListTagEditorWidget::readTableEditorData(
    TableEditorWidget const* table, QList<Person> const& ownPeople, bool musicians)
{
    QList<Person> result;
    int const rows = table->table()->rowCount();
    for (int row = 0; row < rows; ++row) {
        QString name = cellText(table->data(row, 0));
        QString role = cellText(table->data(row, 1));
        int const id = table->initialRows.value(row, -1);
        // The row stands for one of this file's own people, so blank cells take that person's
        // data. With a blank name and the role "Piano" in row 1, the file's second person keeps
        // the name and gets the role "Piano".
        if (id != -1 && id >= 0 && id < ownPeople.size()) {
            if (name.isEmpty())
                name = ownPeople.at(id).name;
            if (role.isEmpty())
                role = ownPeople.at(id).role;
        } else if (name.isEmpty() && role.isEmpty()) {
            // The row is new, or exists only because another file has a longer list. With both
            // cells blank it adds nobody to this file.
            continue;
        }
        // Checked after the fill-in, because text made of spaces is not empty and so does not take
        // the own value. Spaces in both cells therefore drop the person from the list.
        if (name.trimmed().isEmpty() && role.trimmed().isEmpty())
            continue;
        Person person;
        person.musician = musicians;
        person.name = name;
        person.role = role;
        result.append(person);
    }
    return result;
}

void InvolvedPeopleListTagEditorWidget::setupEditor()
{
    TagEditorWidget::setupEditor();
    if (_values.indexCount() == 0)
        return;
    QList<QList<Person>> musicians;
    QList<QList<Person>> others;
    for (AudioFile const* file : selection().audioFiles()) {
        // A file without credits still adds an empty list, so it takes part in the comparison of
        // every row.
        QPair<QList<Person>, QList<Person>> const people = loadedPeople(file);
        musicians.append(people.first);
        others.append(people.second);
    }
    writeTableEditorData(_musiciansTable, musicians);
    writeTableEditorData(_otherPeopleTable, others);
    LayoutUtil::resizeColumnsToContents(_musiciansTable->table());
    LayoutUtil::resizeColumnsToContents(_otherPeopleTable->table());
}

QPair<QList<InvolvedPeopleListTagEditorWidget::Person>, QList<InvolvedPeopleListTagEditorWidget::Person>>
InvolvedPeopleListTagEditorWidget::loadedPeople(AudioFile const* file) const
{
    QPair<QList<Person>, QList<Person>> result;
    // The cast also yields null when the file has no item at position 0, which ends in two empty
    // lists.
    auto const* item =
        dynamic_cast<InvolvedPeopleListTagItem const*>(_values.loadedTagItem(file, 0));
    if (!item)
        return result;
    for (Person const& person : item->people)
        (person.musician ? result.first : result.second).append(person);
    return result;
}

QList<InvolvedPeopleListTagEditorWidget::Person> InvolvedPeopleListTagEditorWidget::editedPeople(
    AudioFile const* file) const
{
    QPair<QList<Person>, QList<Person>> const own = loadedPeople(file);
    return readTableEditorData(_musiciansTable, own.first, true)
        + readTableEditorData(_otherPeopleTable, own.second, false);
}

// Position 0 is reported for every file, even without an edit; updateTagItem then puts the loaded
// people back where the tables changed nothing.
bool InvolvedPeopleListTagEditorWidget::mustBeUpdated(AudioFile const*, int index) const
{
    return index == 0;
}

bool InvolvedPeopleListTagEditorWidget::isEmptyData(AudioFile const* file, int index) const
{
    if (index != 0)
        return false;
    // Without rows in either table the value counts as empty for every file, whatever was loaded.
    if (_musiciansTable->table()->rowCount() == 0 && _otherPeopleTable->table()->rowCount() == 0)
        return true;
    // A file without credits does not get an empty value just because other files have some.
    return _values.loadedTagItem(file, 0) == nullptr && editedPeople(file).isEmpty();
}

void InvolvedPeopleListTagEditorWidget::updateTagItem(TagItem* item, AudioFile const* file, int index) const
{
    auto* people = dynamic_cast<InvolvedPeopleListTagItem*>(item);
    if (index != 0 || !people)
        return;
    QPair<QList<Person>, QList<Person>> const own = loadedPeople(file);
    QList<Person> const musicians = readTableEditorData(_musiciansTable, own.first, true);
    QList<Person> const others = readTableEditorData(_otherPeopleTable, own.second, false);
    // Credits the tables leave as they were keep their order in the tag; any change puts the
    // musicians first.
    if (musicians == own.first && others == own.second) {
        // Copies the unsplit list: people loaded as other, musician stay in that order, while an
        // edit would store them as musician, other.
        if (auto const* loaded = dynamic_cast<InvolvedPeopleListTagItem const*>(_values.loadedTagItem(file, 0)))
            people->people = loaded->people;
        return;
    }
    people->people = musicians + others;
}
