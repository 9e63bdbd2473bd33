/*
 * Exercises the named update sets and the widgets that edit, list and choose them. The sets are
 * stored as indexed entries beside a counter for the next id, and other settings refer to a set by
 * its id or carry their own list of tags. Tests mostly write through the list editor and then read
 * the raw entries, so both the widgets and the stored form are checked. A scripted prompt stands
 * in for the user: its handler fills in dialogs, and its queued buttons answer confirmations, so
 * an answer has to be in place before the click that needs it.
 */
#include "app/model/UpdateSet.h"
#include "app/shell/common/UpdateSetConfigDialog.h"
#include "app/shell/common/UpdateSetEditorDialog.h"
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/settings/SettingsTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>

#include <functional>

namespace {

ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

// The index is the position in the stored list and not the set's id. The two part as soon as a set
// is removed: after A, B and C lose B, C has id 3 at index 1.
QString entry(int index, QString const& child)
{
    return QStringLiteral("updateSets/updateSet[%1]/%2").arg(index).arg(child);
}

// "id:name" of every stored entry, in list order.
QStringList storedSets()
{
    QStringList list;
    for (int i = 0; i < Settings::count(UpdateSet::updateSetsSetting); ++i)
        list.append(Settings::stringValue(entry(i, "id")) + ':' + Settings::stringValue(entry(i, "name")));
    return list;
}

// Answers each editor dialog with a name and the ticked tags; other dialogs are rejected.
struct EditorAnswers
{
    // Used up from the front, one answer for each editor dialog, so their order must match the
    // order in which the dialogs open.
    QList<QPair<QString, QList<ModelDataType>>> answers;

    int operator()(QDialog* dialog)
    {
        auto* editor = qobject_cast<UpdateSetEditorDialog*>(dialog);
        // Any other kind of dialog and an editor dialog without an answer left are cancelled, so
        // an unexpected dialog changes nothing and cannot block the test.
        if (!editor || answers.isEmpty())
            return QDialog::Rejected;
        auto const [name, types] = answers.takeFirst();
        editor->nameEdit->setText(name);
        // The tree may come with ticks already set, so it is cleared first and only the tags of
        // the answer remain.
        editor->treeView->setAllChecked(false);
        for (ModelDataType const& type : types)
            editor->treeView->setChecked(editor->treeView->itemForDataType(type), true);
        // A user could not press a disabled OK button, so accept() is not forced. The answer is
        // spent all the same.
        if (!editor->okButton->isEnabled())
            return QDialog::Rejected;
        editor->accept();
        return editor->result();
    }
};

QStringList listTexts(QListWidget const* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

class TestUpdateSets : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestUtil::TestHome> _home;

    // Adds new sets (id -1) to the list editor, as its add button does, and writes the list.
    void addSets(QStringList const& names)
    {
        // The braces matter: with round brackets this line would declare a function that returns
        // an editor.
        UpdateSetListSettingEditorWidget editor{QString()};
        // The stored sets are read first because writing replaces the whole list; without this,
        // adding D after A and C would lose those two.
        editor.readSetting();
        for (QString const& name : names)
            editor.sets.append(UpdateSet(-1, name, {{tag(TagItemType::Title), UpdateType::UpdateAlways}}));
        // The id -1 marks a set as new, and it is exchanged for the next free id only here, when
        // the list is written.
        editor.writeSetting();
    }

private slots:
    void initTestCase() { _home = std::make_unique<SettingsTestUtil::TestHome>(); }
    void cleanupTestCase() { _home.reset(); }
    void init() { SettingsTestUtil::resetSettings(); }

    void idsOfNewSets_data()
    {
        QTest::addColumn<QString>("nextId");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("nextIdAfter");
        // A missing counter, 0 and text that is no number all count as 1, so the first set gets id
        // 1 and the counter moves on to 2.
        QTest::newRow("first set") << QString() << QStringList{"1:A"} << "2";
        QTest::newRow("stored 0") << "0" << QStringList{"1:A"} << "2";
        QTest::newRow("stored text") << "many" << QStringList{"1:A"} << "2";
        // A valid counter is used as it stands: the set gets 7 and the counter becomes 8.
        QTest::newRow("stored 7") << "7" << QStringList{"7:A"} << "8";
    }

    void idsOfNewSets()
    {
        QFETCH(QString, nextId);
        QFETCH(QStringList, stored);
        QFETCH(QString, nextIdAfter);
        if (!nextId.isNull())
            QVERIFY(Settings::setValue(UpdateSet::updateSetsNextIdSetting, nextId));
        addSets({"A"});
        QCOMPARE(storedSets(), stored);
        QCOMPARE(Settings::stringValue(UpdateSet::updateSetsNextIdSetting), nextIdAfter);
        // One tag with its update type: Title, as added by addSets, with UpdateAlways stored as 1.
        QCOMPARE(Settings::stringValue(entry(0, "data")), QStringLiteral("title:1"));
        // The expected id is cut from the "id:name" text, so "7:A" looks up 7 in the map, which is
        // keyed by id.
        QCOMPARE(UpdateSet::updateSetMap().value(stored.first().section(':', 0, 0).toInt()).name, QStringLiteral("A"));
    }

    // Three added and the second removed before OK: the others get ids 1 and 2 at indexes 0 and 1.
    void addThreeRemoveTheSecond()
    {
        ScriptedUserPrompt prompt;
        EditorAnswers answers;
        for (char const* name : {"A", "B", "C"})
            answers.answers.append({name, {tag(TagItemType::Album)}});
        // std::ref passes on this very object and not a copy, so it has to stay alive while the
        // buttons are clicked.
        prompt.dialogHandler = std::ref(answers);
        UpdateSetListSettingEditorWidget editor{QString()};
        editor.readSetting();
        for (int i = 0; i < 3; ++i)
            editor.addButton->click();
        editor.listWidget->setCurrentRow(1);
        // Queued before the click, as the question is asked while the click is being handled.
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        editor.removeButton->click();
        QCOMPARE(listTexts(editor.listWidget), (QStringList{"A", "C"}));
        // Until the list is written, adding and removing take place in the editor alone.
        QCOMPARE(storedSets(), QStringList());
        editor.writeSetting();
        // Ids are given out on writing, so B, which was removed before, uses none up: A gets 1, C
        // gets 2 and the counter stands at 3.
        QCOMPARE(storedSets(), (QStringList{"1:A", "2:C"}));
        QCOMPARE(Settings::stringValue(UpdateSet::updateSetsNextIdSetting), QStringLiteral("3"));
    }

    // Removing a stored set shifts the later entries; a key that referenced it reads as the
    // built-in set; ids are never given again.
    void removingAStoredSet()
    {
        addSets({"A", "B", "C"});
        QString const key = QStringLiteral("identification/updateSet");
        // Stores a reference to the set with id 2, which is B and sits at row 1 of the list.
        UpdateSet::writeToSettings(UpdateSet::updateSet(2), key);
        QCOMPARE(UpdateSet::readFromSettings(key).name, QStringLiteral("B"));

        ScriptedUserPrompt prompt;
        UpdateSetListSettingEditorWidget editor{QString()};
        editor.readSetting();
        QCOMPARE(listTexts(editor.listWidget), (QStringList{"A", "B", "C"}));
        editor.listWidget->setCurrentRow(1);
        // With No the set has to stay, so the list still has three rows before the second try.
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        editor.removeButton->click();
        QCOMPARE(editor.listWidget->count(), 3);
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        editor.removeButton->click();
        editor.writeSetting();
        QCOMPARE(storedSets(), (QStringList{"1:A", "3:C"}));
        // Id 0 is the built-in set, the fallback when the id that is referred to no longer exists.
        QCOMPARE(UpdateSet::readFromSettings(key).id, 0);
        addSets({"D"});
        // D gets 4 and not the freed 2; otherwise a setting that still held 2 would silently
        // switch to an unrelated set.
        QCOMPARE(storedSets(), (QStringList{"1:A", "3:C", "4:D"}));
    }

    void editorDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("name and tags") << "Mine" << true << true;
        // Blanks around a name are accepted, and the test expects them to be kept as typed; only a
        // name made of nothing but blanks keeps OK disabled.
        QTest::newRow("blanks around a name") << "  Mine  " << true << true;
        QTest::newRow("only blanks") << "   " << true << false;
        QTest::newRow("no tags") << "Mine" << false << false;
    }

    void editorDialog()
    {
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(bool, acceptable);
        UpdateSet set(5, QStringLiteral("old"), {{tag(TagItemType::Genre), UpdateType::UpdateIfEmpty}});
        // The dialog works on the set through a pointer, so the set has to outlive it; the tests
        // read the result from the same object.
        UpdateSetEditorDialog dialog(&set);
        QCOMPARE(dialog.nameEdit->text(), QStringLiteral("old"));
        QCOMPARE(dialog.treeView->selectedUpdateSet().updateTypes, set.updateTypes);
        dialog.nameEdit->setText(name);
        // Otherwise the tick for Genre that came with the set stays and serves as the ticked tag.
        if (!ticked)
            dialog.treeView->setAllChecked(false);
        QCOMPARE(dialog.okButton->isEnabled(), acceptable);
        if (!acceptable)
            return;
        dialog.accept();
        QCOMPARE(set.name, name);
        // Editing keeps the id, so settings that refer to the set still find it under its new
        // name.
        QCOMPARE(set.id, 5);
    }

    // The selector's list follows the named sets; the current set stays current by its id.
    void selectorAfterConfiguring()
    {
        addSets({"A", "B"});
        UpdateSetSelectorWidget selector(true, {}, {});
        QCOMPARE(listTexts(selector.listWidget), (QStringList{"Update all tags", "A", "B"}));
        QCOMPARE(selector.selectedUpdateSet().id, 0);
        // The built-in set takes row 0, so A is at row 1 and B at row 2.
        selector.listWidget->setCurrentRow(2);
        QCOMPARE(selector.selectedUpdateSet().name, QStringLiteral("B"));

        // Renamed in the configuration dialog and accepted: the file is saved, the set stays current.
        ScriptedUserPrompt prompt;
        prompt.dialogHandler = [](QDialog* dialog) {
            auto* config = qobject_cast<UpdateSetConfigDialog*>(dialog);
            if (!config)
                return int(QDialog::Rejected);
            UpdateSetListSettingEditorWidget* list = config->listEditor;
            // Index 1 is B here, although B is at row 2 of the selector: the configuration's list
            // does not contain the built-in set.
            list->sets[1].name = QStringLiteral("B2");
            config->accept();
            return config->result();
        };
        // The counter belongs to the class and not to one dialog, so it is compared with its
        // earlier value and not with a fixed number.
        int const saves = UpdateSetConfigDialog::saveCount();
        selector.onConfigureLinkClicked();
        QCOMPARE(UpdateSetConfigDialog::saveCount(), saves + 1);
        QVERIFY(TestSupport::readFile(SettingsTestUtil::configFile()).contains("B2"));
        QCOMPARE(listTexts(selector.listWidget), (QStringList{"Update all tags", "A", "B2"}));
        QCOMPARE(selector.selectedUpdateSet().name, QStringLiteral("B2"));

        // Cancelled: nothing changes.
        QByteArray const before = SettingsTestUtil::userDocument();
        prompt.dialogHandler = [](QDialog* dialog) {
            // Empties the list before cancelling, so the comparison below would show any edit that
            // got through without OK.
            if (auto* config = qobject_cast<UpdateSetConfigDialog*>(dialog))
                config->listEditor->sets.clear();
            return int(QDialog::Rejected);
        };
        selector.onConfigureLinkClicked();
        QCOMPARE(SettingsTestUtil::userDocument(), before);
        QCOMPARE(selector.listWidget->count(), 3);

        // The current set removed: the built-in set becomes current.
        prompt.dialogHandler = [](QDialog* dialog) {
            auto* config = qobject_cast<UpdateSetConfigDialog*>(dialog);
            if (!config)
                return int(QDialog::Rejected);
            config->listEditor->listWidget->setCurrentRow(1);
            // Asks for confirmation while the configuration dialog is still open; the Yes queued
            // below, before the link is clicked, answers it.
            config->listEditor->onRemoveButtonClicked();
            config->accept();
            return config->result();
        };
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        selector.onConfigureLinkClicked();
        QCOMPARE(listTexts(selector.listWidget), (QStringList{"Update all tags", "A"}));
        // The removed set was the current one, so its id can no longer be found and the selection
        // falls back to 0.
        QCOMPARE(selector.selectedUpdateSet().id, 0);
    }

    void manualChoice()
    {
        UpdateSetSelectorWidget selector(true, ShowUpdateTypes, NonTextItems);
        QSignalSpy changed(&selector, &UpdateSetSelectorWidget::selectionChanged);
        // Without data types "select all" does nothing.
        selector.selectAllButton->click();
        selector.manualButton->click();
        QCOMPARE(selector.stack->currentIndex(), 1);
        QVERIFY(changed.count() > 0);
        // A set picked by hand has no stored entry, so it carries the id -1 instead of one from
        // the counter.
        QCOMPARE(selector.selectedUpdateSet().id, -1);
        QVERIFY(selector.selectedUpdateSet().updateTypes.isEmpty());

        selector.treeView->setDataTypes({tag(TagItemType::Title), tag(TagItemType::Album), tag(TagItemType::Artwork)});
        // Freshly set data types may come ticked, so all are cleared to leave Artwork as the only
        // choice.
        selector.treeView->setAllChecked(false);
        selector.treeView->setChecked(selector.treeView->itemForDataType(tag(TagItemType::Artwork)), true);
        UpdateSet const set = selector.selectedUpdateSet();
        QCOMPARE(set.id, -1);
        // No update type was chosen by hand, so this is the one the tree gives Artwork by itself.
        QCOMPARE(set.updateTypes, (QMap<ModelDataType, UpdateType>{{tag(TagItemType::Artwork), UpdateType::UpdateIfBetter}}));
        selector.unselectAllButton->click();
        QVERIFY(selector.selectedUpdateSet().updateTypes.isEmpty());
    }

    void settingEditor_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("writtenType");
        QTest::addColumn<QString>("writtenData");
        // With type 0 the data is the id of a set; with type 1 it is the list of tags itself. Page
        // 0 shows the list of sets and page 1 the tree for a manual choice.
        QTest::newRow("built-in") << "0" << "0" << 0 << "0" << "0";
        QTest::newRow("named set") << "0" << "1" << 0 << "0" << "1";
        // No set has id 9, so the built-in set is selected and 0 is written in its place.
        QTest::newRow("unknown id") << "0" << "9" << 0 << "0" << "0";
        QTest::newRow("inline") << "1" << "album:0,title:0" << 1 << "1" << "album:0,title:0";
        QTest::newRow("inline, empty") << "1" << "" << 1 << "1" << "";
        // A set with id 1 does exist in this test, but with an unknown type the data is not taken
        // as an id, so the built-in set is written.
        QTest::newRow("unknown type") << "5" << "1" << 0 << "0" << "0";
    }

    void settingEditor()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(int, page);
        QFETCH(QString, writtenType);
        QFETCH(QString, writtenData);
        // Gives A the id 1 that the "named set" row refers to.
        addSets({"A"});
        QString const key = QStringLiteral("identification/capitalization/updateSet");
        QVERIFY(Settings::setValue(key + "/type", type));
        QVERIFY(Settings::setValue(key + "/data", data));
        UpdateSetSettingEditorWidget editor(key, {}, {});
        // Genre is in the tree but in none of the rows, so a tick that did not come from the
        // setting would show in the written data.
        editor.selector->treeView->setDataTypes({tag(TagItemType::Album), tag(TagItemType::Title), tag(TagItemType::Genre)});
        editor.selector->treeView->setAllChecked(false);
        // The spy is created after the tree has been prepared, so the single expected signal is
        // the one from reading the setting.
        QSignalSpy changed(editor.selector, &UpdateSetSelectorWidget::selectionChanged);
        editor.readSetting();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editor.selector->stack->currentIndex(), page);
        QCOMPARE(editor.selector->manualButton->isChecked(), page == 1);
        // Clears the input first, so what is compared below can only have been written by the
        // editor.
        Settings::remove(key);
        editor.writeSetting();
        QCOMPARE(Settings::stringValue(key + "/type"), writtenType);
        QCOMPARE(Settings::stringValue(key + "/data"), writtenData);
    }
};

BRINDLE_TEST(TestUpdateSets)
#include "TestUpdateSets.moc"
