#pragma once

#include <QtWidgets/QGroupBox>

class ExtSpinBox;
class QRadioButton;

// Where the text processing dialog inserts into a string: at its beginning or end, or a number of
// characters (code points) from either.
class WhereToInsertGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit WhereToInsertGroupBox(QWidget* parent = nullptr);

    // The insertion position, in code points, for a string of n code points.
    int insertPosition(int n) const;

    QRadioButton* atBeginningButton = nullptr;
    QRadioButton* fromBeginningButton = nullptr;
    QRadioButton* fromEndButton = nullptr;
    QRadioButton* atEndButton = nullptr;
    ExtSpinBox* fromBeginningCount = nullptr;
    ExtSpinBox* fromEndCount = nullptr;

public slots:
    // Enables the number field of the selected option only.
    void updateGui();
};
