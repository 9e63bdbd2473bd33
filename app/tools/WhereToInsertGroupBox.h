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

private:
    static constexpr unsigned int whereToInsertId = 0x5a0608a0;
    static constexpr unsigned int atBeginningId = 0x5334772c;
    static constexpr unsigned int charactersFromBeginningId = 0x722cb95d;
    static constexpr unsigned int charactersFromEndId = 0xfb5a032d;
    static constexpr unsigned int atEndId = 0x7841f199;
};
