#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class QPlainTextEdit;

// A large read-only viewer of one plain text; OK closes it.
class TextDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit TextDialog(QString const& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The least size of the text area on an available desktop area of that size.
    static QSize textAreaMinimumSize(QSize const& available);

    QPlainTextEdit* textEdit = nullptr;
};
