#pragma once

#include "app/model/AudioFileSelection.h"
#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class ExtMimeData;
class ExtSpinBox;
class HowToRemoveGroupBox;
class OperationQueue;
class QIcon;
class QItemSelection;
class QRadioButton;
class QVBoxLayout;
class WhatToInsertGroupBox;
class WhatToRemoveGroupBox;
class WhereToInsertGroupBox;

// Changes the text of the selected table cells in one undoable step: inserts a number sequence
// or a text, or overwrites or removes characters of every value of every selected cell. Nothing
// changes before OK; the change goes to the operation queue as one update.
class TextProcessingDialog : public CommonDialog
{
    Q_OBJECT

public:
    enum Mode { InsertNumberSequence = 0, InsertText = 1, OverwriteText = 2, RemoveText = 3 };
    Q_ENUM(Mode)

    TextProcessingDialog(Mode mode, AudioFileSelection const& selection, OperationQueue* queue,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    CommonDialogPage::InputStatus inputStatus() const override;

    // Appends an option row (a radio button with number fields in its label) to the layout:
    // "%1", "%2" ... in the label become number fields, the first other piece the button's text,
    // later pieces labels. The list becomes the row's fields in the order of their numbers.
    static QRadioButton* addRadioButtonOption(QVBoxLayout* layout, QString const& label,
                                              QList<ExtSpinBox*>& spinBoxes);
    // The text and icon of the command that opens the mode, which title the dialog.
    static QString modeText(Mode mode);
    static QIcon modeIcon(Mode mode);

    // The text of one string after the change of the mode: positions count code points.
    QString processedText(QString const& text, QString const& insertion) const;

    Mode const mode;
    AudioFileSelection selection;
    OperationQueue* queue = nullptr;
    QPointer<ExtMimeData> clipboardSnapshot;
    WhereToInsertGroupBox* whereToInsert = nullptr;
    HowToRemoveGroupBox* howToRemove = nullptr;
    WhatToRemoveGroupBox* whatToRemove = nullptr;
    WhatToInsertGroupBox* whatToInsert = nullptr;

public slots:
    // Takes a new snapshot of the clipboard and refreshes notifications and buttons.
    void updateGui();
    void accept() override;

private:
    // The table's current selection in the fewest rectangular ranges.
    static QItemSelection tableSelection();

    static constexpr unsigned int whatToOverwriteId = 0xe86264fa;
    static constexpr unsigned int whatToRemoveOrKeepId = 0x75bf1e43;
    static constexpr unsigned int insertNumberSequenceId = 0xcf5e0f03;
    static constexpr unsigned int insertTextId = 0xbfcf430b;
    static constexpr unsigned int overwriteTextId = 0xfe1288a4;
    static constexpr unsigned int removeTextId = 0xdf930411;
    static constexpr unsigned int clipboardIncompatibleId = 0x9a984e73;
    static constexpr unsigned int selectionNotRectangularId = 0x95224fa3;
    static constexpr unsigned int selectionNotOneColumnId = 0x1343882b;
};
