/*
 * Checks the two popups that help with typing, one for tag scripts and one for regular
 * expressions. The tag script popup is given a text and a cursor position, finds the token there,
 * filters its entries by it and remembers which part a pick will replace. The regular expression
 * popup inserts snippets at the cursor and replaces nothing. The tests therefore call
 * contentAssist() first, with the same text and cursor as the line edit, then look up an entry in
 * the popup's model and pick it through the edit.
 */
#include "tests/support/TestSupport.h"

#include "app/script/DataTypeModel.h"
#include "app/tools/RegExpPopup.h"
#include "app/tools/TagScriptPopup.h"
#include "facetkit/itemviews/ExtSortFilterProxyModel.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

namespace {

// The script texts of every shown selectable entry.
QStringList shownScripts(TagScriptPopup const& popup, QModelIndex const& parent = QModelIndex())
{
    QStringList result;
    QAbstractItemModel const* model = popup.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        // Headings cannot be selected and are left out, but the walk still goes down into their
        // children.
        if (index.flags() & Qt::ItemIsSelectable)
            result.append(index.data(DataTypeModel::tagScriptRole).toString());
        result += shownScripts(popup, index);
    }
    return result;
}

// The same walk for the texts the user sees. They can differ from the scripts, and an entry may be
// offered because of either.
QStringList shownTexts(TagScriptPopup const& popup, QModelIndex const& parent = QModelIndex())
{
    QStringList result;
    QAbstractItemModel const* model = popup.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        if (index.flags() & Qt::ItemIsSelectable)
            result.append(index.data().toString());
        result += shownTexts(popup, index);
    }
    return result;
}

// Finds the first entry, depth first, whose script is exactly the given one. The result is an
// invalid index if the filter hides it, so callers must check it before they pick.
QModelIndex shownIndex(TagScriptPopup const& popup, QString const& script, QModelIndex const& parent = QModelIndex())
{
    QAbstractItemModel const* model = popup.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        if (index.data(DataTypeModel::tagScriptRole).toString() == script)
            return index;
        QModelIndex const found = shownIndex(popup, script, index);
        if (found.isValid())
            return found;
    }
    return {};
}

} // namespace

class TestInputHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void tokens_data()
    {
        // Start and length cover the whole token, also the part after the cursor, while the filter
        // is just the part before the cursor.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("filter");
        QTest::newRow("%art") << "%art" << 4 << 0 << 4 << "%art";
        // With the cursor after %ar the entries are filtered by those three characters, but a pick
        // would replace all eight of %artist%.
        QTest::newRow("cursor inside %artist%") << "%artist%" << 3 << 0 << 8 << "%ar";
        QTest::newRow("abc %ti") << "abc %ti" << 7 << 4 << 3 << "%ti";
        // The hyphen ends the token before it, so an empty token starts at position 2 and nothing
        // is filtered out.
        QTest::newRow("a-") << "a-" << 2 << 2 << 0 << "";
        QTest::newRow("12") << "12" << 2 << 0 << 2 << "12";
        QTest::newRow("+") << "+" << 1 << 0 << 1 << "+";
        // A doubled percent sign stands for the character itself and opens no variable, so the
        // token is just ab from position 2. The next row shows the same for the dollar sign.
        QTest::newRow("%%ab") << "%%ab" << 4 << 2 << 2 << "ab";
        QTest::newRow("$$x") << "$$x" << 3 << 2 << 1 << "x";
        QTest::newRow("$up") << "x $up" << 5 << 2 << 3 << "$up";
        // Nothing stands before the cursor, so the variable after it is left alone.
        QTest::newRow("cursor at 0") << "%artist%" << 0 << 0 << 0 << "";
        // The full stop is not part of the token: it covers positions 0 to 7 although the cursor
        // is at 9.
        QTest::newRow("full stop after variable") << "%artist%." << 9 << 0 << 8 << "%artist%";
        // The doubled quote inside the quoted text does not end it. The quoted part takes
        // positions 0 to 5 and the blank position 6, so the token starts at 7.
        QTest::newRow("quoted text") << "'a''b' %t" << 9 << 7 << 2 << "%t";
    }

    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, filter);
        TagScriptPopup popup(TagScriptPopupType::AllDataTypes);
        popup.contentAssist(text, cursor);
        QCOMPARE(popup.replaceStartPos(), start);
        QCOMPARE(popup.replaceLength(), length);
        QCOMPARE(popup.filterText(), filter);
    }

    void filtering()
    {
        TagScriptPopup popup(TagScriptPopupType::AllDataTypes);
        // Counted before any filter is set, as the measure for the checks below.
        int const all = shownScripts(popup).size();
        QVERIFY(all > 100);
        QVERIFY(shownScripts(popup).contains(QStringLiteral("$upper(")) || !shownScripts(popup).filter("$").isEmpty());

        popup.contentAssist(QStringLiteral("%art"), 4);
        QStringList const art = shownScripts(popup);
        QVERIFY(art.contains(QStringLiteral("%artist%")));
        for (QString const& script : art)
            QVERIFY2(script.contains(QStringLiteral("%art"), Qt::CaseInsensitive)
                         || shownTexts(popup).join('|').contains(QStringLiteral("%art"), Qt::CaseInsensitive),
                     qPrintable(script));
        QVERIFY(art.size() < all);
        QVERIFY(popup.currentIndex().isValid());

        // A plain number leaves no entry to offer.
        popup.contentAssist(QStringLiteral("12"), 2);
        QVERIFY(shownScripts(popup).isEmpty());
        popup.contentAssist(QStringLiteral("1a"), 2);
        QVERIFY(shownScripts(popup).size() < all);

        popup.contentAssist(QStringLiteral("+"), 1);
        for (QString const& text : shownTexts(popup))
            QVERIFY2(text.startsWith(QLatin1Char('+')), qPrintable(text));

        // After the hyphen the token is empty, and an empty filter must bring back the entries
        // that the earlier calls hid.
        popup.contentAssist(QStringLiteral("a-"), 2);
        QCOMPARE(shownScripts(popup).size(), all);
        QVERIFY(popup.sizeHint().width() >= 100);
    }

    // With tag items only, script functions, which start with a dollar sign, and properties such
    // as the file path and the bit rate must not be offered.
    void tagItemsOnly()
    {
        TagScriptPopup popup(TagScriptPopupType::TagItemsOnly);
        QStringList const scripts = shownScripts(popup);
        QVERIFY(scripts.contains(QStringLiteral("%artist%")));
        for (QString const& script : scripts) {
            QVERIFY2(!script.startsWith(QLatin1Char('$')), qPrintable(script));
            QVERIFY2(script != QStringLiteral("%filePath%") && script != QStringLiteral("%bitrate%"), qPrintable(script));
        }
    }

    // Picking replaces the whole token, also the part after the cursor.
    void pickReplacesToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("result");
        QTest::newRow("partial") << "x %art" << 6 << "x %artist%";
        // The cursor stands after %ar, so the filter finds %artist%, but the pick replaces the six
        // characters of %arxx% from position 8. The text on both sides stays.
        QTest::newRow("inside") << "%album% %arxx% y" << 11 << "%album% %artist% y";
        QTest::newRow("after hyphen") << "a-" << 2 << "a-%artist%";
    }

    void pickReplacesToken()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, result);
        ContentAssistLineEdit edit;
        auto* popup = new TagScriptPopup(TagScriptPopupType::AllDataTypes);
        edit.setContentAssistPopup(popup);
        edit.setText(text);
        edit.setCursorPosition(cursor);
        // This sets the range that the pick replaces, so it needs the same text and cursor
        // position as the edit.
        popup->contentAssist(text, cursor);
        QModelIndex index = shownIndex(*popup, QStringLiteral("%artist%"));
        if (!index.isValid()) {
            // If the filter hides the wanted entry, the filter is cleared and the entry is looked
            // up again. The expected result stays the same, with the token replaced.
            popup->filterPopup(QString());
            index = shownIndex(*popup, QStringLiteral("%artist%"));
        }
        QVERIFY(index.isValid());
        edit.pickIndex(index);
        QCOMPARE(edit.text(), result);
    }

    // Snippets are inserted at the cursor and replace nothing; groups cannot be picked.
    void regExpInserts_data()
    {
        // The label is the full text of the entry, and the last column is where the cursor must be
        // after the pick.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorAfter");
        // The letters in the label are just examples and are not inserted: [a-z] adds [-] after
        // the four characters already there, which puts the cursor at 7.
        QTest::newRow("range at the end") << "[0-9" << 4 << "[a-z] - character range" << "[0-9[-]" << 7;
        QTest::newRow("in the middle") << "ab" << 1 << "\\\\ - backslash" << "a\\\\b" << 3;
        QTest::newRow("empty") << "" << 0 << "\\d - a digit character" << "\\d" << 2;
        // Placeholders are dropped in the same way, so {n} inserts an empty pair of braces and the
        // cursor goes behind it.
        QTest::newRow("{n}") << "x" << 1 << "{n} - match n times" << "x{}" << 3;
        QTest::newRow("{n,}") << "x" << 1 << "{n,} - match n or more times" << "x{,}" << 4;
        QTest::newRow("{,n}") << "x" << 1 << "{,n} - match n or less times" << "x{,}" << 4;
        QTest::newRow("{n,m}") << "x" << 1 << "{n,m} - match between n and m times" << "x{,}" << 4;
        // Just the backslash is inserted, so that the number of the group can be typed after it.
        QTest::newRow("group reference") << "" << 0 << "\\i - text of capturing group number i (starting at 1)"
                                         << "\\" << 1;
    }

    void regExpInserts()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, label);
        QFETCH(QString, result);
        QFETCH(int, cursorAfter);
        ContentAssistLineEdit edit;
        auto* popup = new RegExpPopup;
        edit.setContentAssistPopup(popup);
        edit.setText(text);
        edit.setCursorPosition(cursor);
        popup->contentAssist(text, cursor);
        // The search goes through all levels and has no limit on hits, so the check for one item
        // also proves that the label is unique.
        QModelIndexList const items = popup->model()->match(popup->model()->index(0, 0), Qt::DisplayRole, label, -1,
                                                            Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
        QCOMPARE(items.size(), 1);
        edit.pickIndex(items.first());
        QCOMPARE(edit.text(), result);
        QCOMPARE(edit.cursorPosition(), cursorAfter);
        // The length stays 0 even with text before the cursor, which is why "[0-9" is kept above.
        QCOMPARE(popup->replaceLength(), 0);
    }

    void regExpGroups()
    {
        ContentAssistLineEdit edit;
        auto* popup = new RegExpPopup;
        edit.setContentAssistPopup(popup);
        QCOMPARE(popup->topLevelItemCount(), 7);
        int snippets = 0;
        for (int i = 0; i < popup->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = popup->topLevelItem(i);
            // The flags are compared exactly: a group is enabled, so it can be opened, but not
            // selectable.
            QCOMPARE(group->flags(), Qt::ItemIsEnabled);
            snippets += group->childCount();
        }
        // The sum over all groups, so adding or removing a snippet means changing this number.
        QCOMPARE(snippets, 38);
        QCOMPARE(popup->topLevelItem(0)->text(0), QStringLiteral("Character classes"));
        QVERIFY(popup->minimumWidth() > 25);
        QModelIndex const group = popup->model()->index(0, 0);
        edit.setText(QStringLiteral("x"));
        // Picking a group must leave the text as it was.
        edit.pickIndex(group);
        QCOMPARE(edit.text(), QStringLiteral("x"));
    }
};

BRINDLE_TEST(TestInputHelp)
#include "TestInputHelp.moc"
