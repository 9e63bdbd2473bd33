#pragma once

#include <QtWidgets/QGroupBox>

class ExtSpinBox;
class QRadioButton;
class QString;

// Which characters of a string the text processing dialog overwrites, removes or keeps: all of
// them, the first or last ones, or a range counted from the beginning or the end. Counts are in
// code points and start at 1.
class WhatToRemoveGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit WhatToRemoveGroupBox(QWidget* parent = nullptr);

    // The range [start, end) of the selected option in the text, in code points; start <= end.
    int removeStartIndex(QString const& text) const;
    int removeEndIndex(QString const& text) const;

    QRadioButton* allTextButton = nullptr;
    QRadioButton* firstButton = nullptr;
    QRadioButton* lastButton = nullptr;
    QRadioButton* fromBeginningButton = nullptr;
    QRadioButton* fromEndButton = nullptr;
    ExtSpinBox* firstCount = nullptr;
    ExtSpinBox* lastCount = nullptr;
    ExtSpinBox* fromBeginningA = nullptr;
    ExtSpinBox* fromBeginningB = nullptr;
    ExtSpinBox* fromEndA = nullptr;
    ExtSpinBox* fromEndB = nullptr;

public slots:
    // Enables the number fields of the selected option only.
    void updateGui();

private:
    // [start, end) for a string of n code points.
    QPair<int, int> range(int n) const;

    static constexpr unsigned int whatToRemoveId = 0xc32c08e5;
    static constexpr unsigned int allTextId = 0x10d87d50;
    static constexpr unsigned int firstCharactersId = 0xec3e28be;
    static constexpr unsigned int lastCharactersId = 0xa81fa13f;
    static constexpr unsigned int charactersFromBeginningId = 0xaac9a82e;
    static constexpr unsigned int charactersFromEndId = 0x6431726a;
};
