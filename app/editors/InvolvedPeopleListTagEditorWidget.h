#pragma once

#include "app/editors/TagEditorWidget.h"
#include "quillkit/model/RecordTagItems.h"

class TableEditorWidget;

// Edits the credits of the selected files (their first involved people value) in two tables:
// musicians with their instruments, and everyone else with their job or role. Row n stands for the
// n-th person of that kind in every file; a cell shows what all files share there and is left
// empty where they differ, and an empty cell keeps each file's own value.
class InvolvedPeopleListTagEditorWidget : public TagEditorWidget
{
    Q_OBJECT

public:
    using Person = InvolvedPeopleListTagItem::InvolvedPerson;

    InvolvedPeopleListTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);

    TableEditorWidget* musiciansTable() const { return _musiciansTable; }
    TableEditorWidget* otherPeopleTable() const { return _otherPeopleTable; }

    // Fills the table with one row per position of the longest list; a cell holds the value all
    // lists share at its position, none where they differ.
    static void writeTableEditorData(TableEditorWidget* table, QList<QList<Person>> const& lists);
    // One file's people of one kind as the table gives them; ownPeople are the file's people of
    // that kind as loaded, which fill the empty cells of their rows.
    static QList<Person> readTableEditorData(TableEditorWidget const* table, QList<Person> const& ownPeople,
                                             bool musicians);

protected:
    void setupEditor() override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;
    bool isEmptyData(AudioFile const* file, int index) const override;
    void updateTagItem(TagItem* item, AudioFile const* file, int index) const override;

private:
    // The file's people as loaded, split into musicians and the others (each in tag order).
    QPair<QList<Person>, QList<Person>> loadedPeople(AudioFile const* file) const;
    // The file's people as the tables give them: the musicians, then the others.
    QList<Person> editedPeople(AudioFile const* file) const;

    TableEditorWidget* _musiciansTable;
    TableEditorWidget* _otherPeopleTable;

    static constexpr unsigned int musiciansId = 0x184c3287;
    static constexpr unsigned int musicianNameId = 0xfe7e888a;
    static constexpr unsigned int playedInstrumentId = 0x4d3ce916;
    static constexpr unsigned int otherPeopleId = 0x8f54572b;
    static constexpr unsigned int personNameId = 0xbd712f10;
    static constexpr unsigned int jobOrRoleId = 0x235c483c;
};
