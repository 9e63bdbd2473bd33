#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class QCheckBox;
class QLabel;

// A small hint window of fixed size with the check box "Don't show this message again". The
// caller puts the hint into label, runs the dialog and, when showThisAgain() is false afterwards,
// switches the hint off in a setting of its own.
class DidYouKnowDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit DidYouKnowDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // False when the user checked "Don't show this message again".
    bool showThisAgain() const;

    QLabel* label = nullptr;
    QCheckBox* checkBox = nullptr;

    inline static unsigned int const titleId = 0x734d6b96;
    inline static unsigned int const dontShowAgainId = 0xa4b5b6d2;
};
