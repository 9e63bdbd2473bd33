#pragma once

#include <QtCore/QString>

class QAbstractItemView;

// A completion popup of a ContentAssistLineEdit: an item view of proposals that knows which part
// of the line edit's text a pick replaces.
class IContentAssistPopup
{
public:
    virtual ~IContentAssistPopup() = default;

    // The view that shows the proposals; the line edit takes it over (deleting the view deletes
    // the popup).
    virtual QAbstractItemView* view() = 0;
    // The item data role whose value, as text, is inserted when a proposal is picked.
    virtual int role() const = 0;
    // Recomputes the proposals and the range a pick replaces for the text and cursor position.
    virtual void contentAssist(QString const& text, int cursorPosition) = 0;
    // The range a pick replaces; a length of 0 or less inserts at the start position.
    virtual int replaceStartPos() const = 0;
    virtual int replaceLength() const = 0;
};
