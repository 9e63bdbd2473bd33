#pragma once

#include "basalkit/text/UnicodeChar.h"
#include "facetkit/widgets/IContentAssistPopup.h"

#include <QtCore/QList>
#include <QtWidgets/QTreeView>

class DataTypeModel;
class ExtSortFilterProxyModel;

enum class TagScriptPopupType {
    // Tag items, file and audio attributes, with derived items, dynamic attributes and functions.
    AllDataTypes = 0,
    // Tag items only.
    TagItemsOnly = 1,
};

// The input help of fields that take a tag script: the catalogue of fields, attributes and
// functions, filtered by the token before the cursor; a pick replaces that token.
class TagScriptPopup : public QTreeView, public IContentAssistPopup
{
    Q_OBJECT

public:
    // Whether an item of the catalogue is shown (written by filterModel).
    static constexpr int visibilityRole = Qt::UserRole + 2;
    // Characters that end a plain identifier.
    inline static QList<UnicodeChar> const nonIdChars = {' ', '-', '_', '(', ')', '[', ']', ','};

    explicit TagScriptPopup(TagScriptPopupType type, QWidget* parent = nullptr);

    QAbstractItemView* view() override { return this; }
    int role() const override;
    void contentAssist(QString const& text, int cursorPosition) override;
    int replaceStartPos() const override { return _replaceStart; }
    int replaceLength() const override { return _replaceLength; }
    QSize sizeHint() const override;

    void filterPopup(QString const& filterText);
    // Marks the subtree of the catalogue under parent; whether anything in it is shown.
    bool filterModel(QModelIndex const& parent, QString const& filterText);

    TagScriptPopupType type() const { return _type; }
    DataTypeModel* dataTypeModel() const { return _model; }
    ExtSortFilterProxyModel* proxyModel() const { return _proxy; }
    // The filter text of the last contentAssist.
    QString const& filterText() const { return _filterText; }

    static bool isIdentifierChar(UnicodeChar c);

private:
    bool matches(QModelIndex const& index, QString const& filterText) const;

    TagScriptPopupType _type;
    ExtSortFilterProxyModel* _proxy = nullptr;
    DataTypeModel* _model = nullptr;
    int _replaceStart = 0;
    int _replaceLength = 0;
    QString _filterText;
};
