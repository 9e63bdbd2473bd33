#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QFont>

class QTableWidget;

// Sizes the columns of a preview table to their texts as the header's ResizeToContents does, for
// cells that show one line of text, and keeps what it measured from one refresh to the next: an
// edit of the previewed values changes few texts. GUI thread only.
class PreviewColumnFitter
{
public:
    // Resizes every visible column of the table to its widest text (or its header's size hint
    // when that is wider).
    void fit(QTableWidget* table);
    // Drops what was measured: the table's style or font changed.
    void forget();

private:
    // Each distinct text's advance in the table's font, and the widths the delegate asked for the
    // widest of them.
    QHash<QString, int> _advances;
    QHash<QString, int> _widths;
    // The font the texts were measured in.
    QFont _font;
};
