/*
 * Shows a tree of regular expression snippets and tells the content assist interface where a pick
 * goes. The constructor turns a static table into root items with children; a child displays its
 * label and keeps the text to insert under Qt::UserRole, the role that role() names. contentAssist
 * ignores the typed text and notes the cursor position, which replaceStartPos hands back.
 */
#include "app/tools/RegExpPopup.h"

#include "basalkit/messages/UiString.h"

#include <QtWidgets/QStyle>

namespace {

// The label is what the user reads and the snippet what is inserted; they differ where the label
// has placeholders, as "{n,m} - " does for "{,}". The description is a message id whose text
// follows the label.
struct Snippet
{
    char const* snippet;
    char const* label;
    unsigned int description;
};

struct Group
{
    unsigned int title;
    QList<Snippet> snippets;
};

QList<Group> const& groups()
{
    // Built on the first call and kept, so the returned reference stays valid. The backslashes are
    // C++ escapes: "\\d" inserts two characters, a backslash and a d.
    static QList<Group> const list{
        {0xde76b9e1,
         {{".", ". - ", 0x22510b7d},
          {"\\d", "\\d - ", 0xd8791c74},
          {"\\D", "\\D - ", 0x4272710b},
          {"\\s", "\\s - ", 0x787afb0a},
          {"\\S", "\\S - ", 0xb11a3cb8},
          {"\\w", "\\w - ", 0xbefcab06},
          {"\\W", "\\W - ", 0xd7fc5a0b}}},
        {0x9a81d6b0,
         {{"[]", "[abc] - ", 0x510e4ead}, {"[^]", "[^abc] - ", 0x7414f8b4}, {"[-]", "[a-z] - ", 0x6f0bb1eb}}},
        {0xa4c0e4a0,
         {{"\\\\", "\\\\ - ", 0xb4f1ac39},
          {"\\", "\\ - ", 0xfa173d69},
          {"\\a", "\\a - ", 0x598380aa},
          {"\\f", "\\f - ", 0x38acfde7},
          {"\\n", "\\n - ", 0xcac8fe78},
          {"\\r", "\\r - ", 0x9399f154},
          {"\\t", "\\t - ", 0x288a0f82},
          {"\\v", "\\v - ", 0x36fa3bd1}}},
        {0xc5d82dc9,
         {{"^", "^ - ", 0xbe70cfe1},
          {"$", "$ - ", 0xab84e7f3},
          {"|", "Expr1|Expr2 - ", 0xbf9ff7ec},
          {"\\b", "\\b - ", 0x16a661c8},
          {"\\B", "\\B - ", 0x3db0cfbe},
          {"(?=)", "(?=Expr) - ", 0xf517d2b7},
          {"(?!)", "(?!Expr) - ", 0x34d0ca05}}},
        {0x6df70552,
         {{"?", "? - ", 0x11ae2bd6},
          {"*", "* - ", 0x5628d9ce},
          {"+", "+ - ", 0x37018c29},
          {"{}", "{n} - ", 0xbcd1c184},
          {"{,}", "{n,} - ", 0x7b005a58},
          {"{,}", "{,n} - ", 0x5fdc4472},
          {"{,}", "{n,m} - ", 0xa8e857a4}}},
        {0x33777dbb,
         {{"()", "(Expr) - ", 0xfc7a17b0},
          {"(?:)", "(?:Expr) - ", 0xe1979c23},
          {"\\0", "\\0 - ", 0xa97b8304},
          {"\\", "\\i - ", 0x44706494}}},
        {0x54325a8c, {{"\\x", "\\xnnnn - ", 0xedfeab9b}, {"\\0", "\\0nnn - ", 0x99edab16}}},
    };
    return list;
}

} // namespace

RegExpPopup::RegExpPopup(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    for (Group const& group : groups()) {
        QTreeWidgetItem* root = addRootItem(UiString(group.title).toString(true));
        for (Snippet const& snippet : group.snippets)
            addChildItem(root, QString::fromUtf8(snippet.label) + UiString(snippet.description).toString(false),
                         QString::fromUtf8(snippet.snippet));
    }
    expandAll();
    int width = 0;
    for (int column = 0; column < columnCount(); ++column) {
        int columnWidth = 0;
        // Asking the top-level items is enough, as the size of an item covers its descendants.
        for (int i = 0; i < topLevelItemCount(); ++i)
            columnWidth = qMax(columnWidth, sizeHintForItem(topLevelItem(i), 0, column).width());
        width += columnWidth;
    }
    setMinimumWidth(width + 25);
}

QTreeWidgetItem* RegExpPopup::addRootItem(QString const& title)
{
    auto* item = new QTreeWidgetItem(this, QStringList{title});
    // Enabled but not selectable, so a group title cannot be picked like a snippet.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTreeWidgetItem* RegExpPopup::addChildItem(QTreeWidgetItem* group, QString const& label, QString const& snippet) const
{
    auto* item = new QTreeWidgetItem(group, QStringList{label});
    item->setData(0, Qt::UserRole, snippet);
    return item;
}

QSize RegExpPopup::sizeHintForItem(QTreeWidgetItem* item, int depth, int column) const
{
    // The constructor asks for sizes before the popup is shown; without polishing, the style's
    // font and metrics might not be applied yet.
    ensurePolished();
    QSize size = sizeHintForIndex(indexFromItem(item, column));
    // The index's own hint leaves out the tree indentation. With a decorated root and an
    // indentation of 20, a child at depth 1 gets (1 + 1) * 20 = 40 pixels more.
    if (column == 0)
        size.rwidth() += ((rootIsDecorated() ? 1 : 0) + depth) * indentation();
    // The widest item decides the width, while the heights add up; collapsed children count too.
    int width = size.width();
    int height = size.height();
    for (int i = 0; i < item->childCount(); ++i) {
        QSize const child = sizeHintForItem(item->child(i), depth + 1, column);
        width = qMax(width, child.width());
        height += child.height();
    }
    return QSize(width, height);
}

void RegExpPopup::contentAssist(QString const& /*text*/, int cursorPosition)
{
    _replaceStart = cursorPosition;
}
