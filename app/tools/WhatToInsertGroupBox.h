#pragma once

#include "app/script/BasicNamingPattern.h"

#include <QtCore/QString>
#include <QtWidgets/QGroupBox>

#include <memory>

class AudioFile;
class ExtLineEdit;
class ExtMimeData;
class ExtSpinBox;
class QGridLayout;
class QRadioButton;
class AdvancedPatternEditorWidget;
class SimplePatternEditorWidget;
class TsExpression;

// What the text processing dialog inserts into each string: a fixed text, the result of a name
// pattern for the cell's file, the clipboard's cell at the same place in the selection (the
// clipboard grid repeated over it), or a number of a sequence that counts the rows.
class WhatToInsertGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    // With numberSequenceOnly only the three fields of the number sequence are shown and that
    // option is selected; otherwise every option is shown and "fixed text" is selected.
    explicit WhatToInsertGroupBox(bool numberSequenceOnly, QWidget* parent = nullptr);
    ~WhatToInsertGroupBox() override;

    bool isClipboardSelected() const;
    bool isNumberSequenceSelected() const;

    // The text of the selected option for one cell; row and column count from the top-left cell
    // of the selection range. A pattern is parsed once for all cells while its script stays the
    // same; a pattern that does not parse or evaluate gives the empty text.
    QString textToInsert(AudioFile const* file, ExtMimeData const* clipboard, int row, int column) const;
    // The pattern's text for the file: its levels' scripts joined, evaluated as plain text and
    // shown as the table shows values; empty when it does not parse or evaluate.
    static QString textToInsert(BasicNamingPattern const& pattern, AudioFile const* file);
    // The row-th number of the sequence start, start + increase, ...: wrapping 32-bit arithmetic,
    // padded with zeros to the digit count (the minus sign counts), never cut.
    static QString sequenceNumber(int start, int increase, int row, int digitCount);

    QRadioButton* fixedTextButton = nullptr;
    QRadioButton* simplePatternButton = nullptr;
    QRadioButton* advancedPatternButton = nullptr;
    QRadioButton* clipboardButton = nullptr;
    QRadioButton* numberSequenceButton = nullptr;
    ExtLineEdit* fixedTextEdit = nullptr;
    SimplePatternEditorWidget* simplePatternEditor = nullptr;
    AdvancedPatternEditorWidget* advancedPatternEditor = nullptr;
    ExtSpinBox* startValueField = nullptr;
    ExtSpinBox* increaseField = nullptr;
    ExtSpinBox* digitCountField = nullptr;

signals:
    void insertModeChanged();

public slots:
    // Enables the field of the selected option only and announces the option.
    void updateGui();

private:
    QString patternText(BasicNamingPattern const& pattern, AudioFile const* file) const;

    QGridLayout* _sequenceGrid = nullptr;
    // The last parsed script and its tree (null when it did not parse).
    mutable QString _parsedScript;
    mutable bool _hasParsed = false;
    mutable std::unique_ptr<QObject> _parseOwner;
    mutable TsExpression* _parsed = nullptr;

    static constexpr unsigned int numberSequenceId = 0x785406a3;
    static constexpr unsigned int whatToInsertId = 0xda35deac;
    static constexpr unsigned int fixedTextId = 0xdadb3e9a;
    static constexpr unsigned int simpleNamePatternId = 0x3c18a8f1;
    static constexpr unsigned int advancedNamePatternId = 0xb5b853e6;
    static constexpr unsigned int clipboardDataId = 0x05b4cc0e;
    static constexpr unsigned int startValueId = 0xe6d206cb;
    static constexpr unsigned int increaseById = 0x6839d674;
    static constexpr unsigned int digitCountId = 0x145ac1fd;
};
