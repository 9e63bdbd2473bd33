#pragma once

#include "facetkit/widgets/IContentAssistPopup.h"

#include <QtWidgets/QTreeWidget>

// The input help of fields that take a regular expression: snippets in seven groups, each with
// a short description; a pick inserts the snippet at the cursor and replaces nothing.
class RegExpPopup : public QTreeWidget, public IContentAssistPopup
{
    Q_OBJECT

public:
    explicit RegExpPopup(QWidget* parent = nullptr);

    QTreeWidgetItem* addRootItem(QString const& title);
    QTreeWidgetItem* addChildItem(QTreeWidgetItem* group, QString const& label, QString const& snippet) const;
    // The size the item and its descendants need in the column.
    QSize sizeHintForItem(QTreeWidgetItem* item, int depth, int column) const;

    QAbstractItemView* view() override { return this; }
    int role() const override { return Qt::UserRole; }
    void contentAssist(QString const& text, int cursorPosition) override;
    int replaceStartPos() const override { return _replaceStart; }
    int replaceLength() const override { return 0; }

private:
    int _replaceStart = 0;
};
