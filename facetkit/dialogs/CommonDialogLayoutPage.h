#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

class QVBoxLayout;

// A page of titled, described blocks stacked from the top.
class CommonDialogLayoutPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit CommonDialogLayoutPage(QWidget* parent = nullptr);

    // Appends a block: a bold title, an italic description whose links lead to pages, and the
    // widget; each part may be left out (an empty text, a null widget).
    void addPageWidget(QWidget* widget, QString const& title, QString const& description);

    QVBoxLayout* pageLayout = nullptr;
};
