#pragma once

#include <QtWidgets/QGroupBox>

class QRadioButton;

// Whether the text processing dialog removes the chosen characters or keeps only them.
class HowToRemoveGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit HowToRemoveGroupBox(QWidget* parent = nullptr);

    // True while "remove the following characters" is selected.
    bool removesRange() const;

    QRadioButton* removeButton = nullptr;
    QRadioButton* keepButton = nullptr;

private:
    static constexpr unsigned int howToRemoveId = 0x3d8964c4;
    static constexpr unsigned int removeCharactersId = 0x58470d14;
    static constexpr unsigned int keepCharactersId = 0x0cc97158;
};
