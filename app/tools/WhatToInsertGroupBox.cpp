/*
 * Supplies the text that goes into a cell, from whichever of five radio button options is checked.
 * textToInsert picks the source: the fixed text, a pattern evaluated for the file, a cell of the
 * clipboard grid or a computed number. Both pattern editors lead through patternText, which joins
 * the pattern's levels into one script and keeps the parsed tree in mutable members, so a const
 * call may replace it. updateGui keeps the enabled fields in step with the checked button and
 * tells listeners about the choice.
 */
#include "app/tools/WhatToInsertGroupBox.h"

#include "app/model/ExtMimeData.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelDataProvider.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <limits>

namespace {

ExtSpinBox* numberField(int minimum, int maximum, int value)
{
    auto* field = new ExtSpinBox();
    field->setRange(minimum, maximum);
    field->setValue(value);
    return field;
}

// The levels are joined without a separator, since the result is text for a cell. The joined
// script also serves as the key of the cache in patternText.
QString scriptOf(BasicNamingPattern const& pattern)
{
    QString script;
    for (QStringList const& level : pattern.levels)
        script += BasicNamingPattern::levelScript(level);
    return script;
}

} // namespace

WhatToInsertGroupBox::WhatToInsertGroupBox(bool numberSequenceOnly, QWidget* parent)
    : QGroupBox(UiString(numberSequenceOnly ? numberSequenceId : whatToInsertId).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    fixedTextButton = new QRadioButton(UiString(fixedTextId).toString(true));
    fixedTextEdit = new ExtLineEdit();
    fixedTextEdit->setContentsMargins(LayoutUtil::radioButtonMargins());
    simplePatternButton = new QRadioButton(UiString(simpleNamePatternId).toString(true));
    simplePatternEditor = new SimplePatternEditorWidget(false);
    simplePatternEditor->addRow();
    simplePatternEditor->setContentsMargins(LayoutUtil::radioButtonMargins());
    advancedPatternButton = new QRadioButton(UiString(advancedNamePatternId).toString(true));
    advancedPatternEditor = new AdvancedPatternEditorWidget(false);
    advancedPatternEditor->addRow();
    advancedPatternEditor->setContentsMargins(LayoutUtil::radioButtonMargins());
    clipboardButton = new QRadioButton(UiString(clipboardDataId).toString(true));
    numberSequenceButton = new QRadioButton(UiString(numberSequenceId).toString(true));
    layout->addWidget(fixedTextButton);
    layout->addWidget(fixedTextEdit);
    layout->addWidget(simplePatternButton);
    layout->addWidget(simplePatternEditor);
    layout->addWidget(advancedPatternButton);
    layout->addWidget(advancedPatternEditor);
    layout->addWidget(clipboardButton);
    layout->addWidget(numberSequenceButton);

    int const intMin = std::numeric_limits<int>::min();
    int const intMax = std::numeric_limits<int>::max();
    startValueField = numberField(intMin, intMax, 1);
    increaseField = numberField(intMin, intMax, 1);
    // Ten digits are enough for the largest 32-bit value, 2147483647.
    digitCountField = numberField(1, 10, 2);
    _sequenceGrid = new QGridLayout();
    int row = 0;
    for (auto [id, field] : {std::pair<unsigned int, ExtSpinBox*>{startValueId, startValueField},
                             {increaseById, increaseField},
                             {digitCountId, digitCountField}}) {
        _sequenceGrid->addWidget(new QLabel(UiString(id).toString(true)), row, 0, Qt::AlignRight);
        _sequenceGrid->addWidget(field, row, 1);
        ++row;
    }
    if (!numberSequenceOnly)
        _sequenceGrid->setContentsMargins(LayoutUtil::radioButtonMargins());
    // The grid's labels and fields were created without a parent; they get this box as parent when
    // the grid joins its layout.
    layout->addLayout(_sequenceGrid);
    layout->setAlignment(_sequenceGrid, Qt::AlignLeft);

    for (QRadioButton* button :
         {fixedTextButton, simplePatternButton, advancedPatternButton, clipboardButton, numberSequenceButton})
        connect(button, &QRadioButton::clicked, this, &WhatToInsertGroupBox::updateGui);
    if (numberSequenceOnly) {
        for (QWidget* widget : std::initializer_list<QWidget*>{fixedTextButton, fixedTextEdit, simplePatternButton,
                                                               simplePatternEditor, advancedPatternButton,
                                                               advancedPatternEditor, clipboardButton,
                                                               numberSequenceButton})
            widget->hide();
        // The button is hidden but still has to be checked: isNumberSequenceSelected and
        // textToInsert look at the button, not at the way the box was built.
        numberSequenceButton->setChecked(true);
    } else {
        fixedTextButton->setChecked(true);
    }
    updateGui();
}

WhatToInsertGroupBox::~WhatToInsertGroupBox() = default;

bool WhatToInsertGroupBox::isClipboardSelected() const
{
    return clipboardButton->isChecked();
}

bool WhatToInsertGroupBox::isNumberSequenceSelected() const
{
    return numberSequenceButton->isChecked();
}

void WhatToInsertGroupBox::updateGui()
{
    fixedTextEdit->setEnabled(fixedTextButton->isChecked());
    simplePatternEditor->setEnabled(simplePatternButton->isChecked());
    advancedPatternEditor->setEnabled(advancedPatternButton->isChecked());
    bool const sequence = numberSequenceButton->isChecked();
    for (ExtSpinBox* field : {startValueField, increaseField, digitCountField})
        field->setEnabled(sequence);
    // Emitted on each call, even when the checked option is clicked again. The call from the
    // constructor reaches no listener, so an owner has to make its own first refresh.
    emit insertModeChanged();
}

QString WhatToInsertGroupBox::textToInsert(AudioFile const* file, ExtMimeData const* clipboard, int row,
                                           int column) const
{
    if (fixedTextButton->isChecked())
        return fixedTextEdit->text();
    if (simplePatternButton->isChecked())
        return patternText(simplePatternEditor->pattern(), file);
    if (advancedPatternButton->isChecked())
        return patternText(advancedPatternEditor->pattern(), file);
    if (clipboardButton->isChecked()) {
        MimeDataEntry const* root = clipboard ? clipboard->root() : nullptr;
        if (!root)
            return QString();
        MimeDataEntry const* cell = root;
        // A root without children is itself the only cell and is used for every row and column.
        QList<MimeDataEntry*> const& children = root->children();
        if (!children.isEmpty()) {
            // At least 1, because a remainder by zero is undefined.
            int const rows = std::max(root->rows(), 1);
            int const columns = std::max(root->columns(), 1);
            // Children are stored row by row. With a grid of 2 rows and 3 columns, the cell at row
            // 3, column 4 takes index (3 % 2) * 3 + 4 % 3 = 4, the second cell of the second row.
            // The product is computed in 64 bits, and an index outside the list gives the empty
            // text.
            qint64 const index = qint64(row % rows) * root->columns() + column % columns;
            cell = index >= 0 && index < children.size() ? children.at(int(index)) : nullptr;
        }
        return cell ? cell->dataHelper(ExtMimeData::textMimeType, 0).toString() : QString();
    }
    if (numberSequenceButton->isChecked())
        return sequenceNumber(startValueField->value(), increaseField->value(), row, digitCountField->value());
    return QString();
}

QString WhatToInsertGroupBox::sequenceNumber(int start, int increase, int row, int digitCount)
{
    // 64-bit products of 32-bit values cannot overflow; the result wraps to 32 bits as unsigned
    // arithmetic, without signed overflow.
    qint64 const wide = qint64(start) + qint64(increase) * qint64(row);
    // With start 2147483647 and increase 1, row 1 gives 2147483648, which becomes -2147483648.
    auto const value = static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(wide)));
    // Zeros go between the sign and the digits: start 8, increase 2, row 3 and three digits give
    // "014", while -5 gives "-05". A number longer than the digit count is shown in full.
    return QStringLiteral("%1").arg(qlonglong(value), digitCount, 10, QLatin1Char('0'));
}

QString WhatToInsertGroupBox::textToInsert(BasicNamingPattern const& pattern, AudioFile const* file)
{
    try {
        // The owner holds the parsed tree for this one call, and the result is turned into a
        // string before it goes. Each call parses again; patternText is the variant for many
        // cells.
        QObject owner;
        TsExpression* expression = TsParser::parseFormatString_E(scriptOf(pattern), &owner);
        QVariant const value = expression->evaluate(file, TsExpression::PlainContext);
        return ModelDataProvider::data(value, Qt::DisplayRole, ModelDataProvider::NoHint).toString();
    } catch (Exception const&) {
        return QString();
    }
}

QString WhatToInsertGroupBox::patternText(BasicNamingPattern const& pattern, AudioFile const* file) const
{
    QString const script = scriptOf(pattern);
    // _hasParsed is needed because _parsedScript starts out empty: without it, an empty script
    // would look as if it had been parsed already.
    if (!_hasParsed || script != _parsedScript) {
        // Replacing the owner destroys the previous tree, so _parsed dangles until the next line
        // resets it.
        _parseOwner = std::make_unique<QObject>();
        _parsed = nullptr;
        // The script is recorded before parsing, so a script that fails is remembered with a null
        // tree and not parsed again for every further cell.
        _parsedScript = script;
        _hasParsed = true;
        try {
            _parsed = TsParser::parseFormatString_E(script, _parseOwner.get());
        } catch (Exception const&) {
            _parsed = nullptr;
        }
    }
    if (!_parsed)
        return QString();
    try {
        // Only the tree is kept, not its result, since the value depends on the file. An
        // evaluation that fails affects this one call and leaves the tree in place for the next
        // file.
        QVariant const value = _parsed->evaluate(file, TsExpression::PlainContext);
        return ModelDataProvider::data(value, Qt::DisplayRole, ModelDataProvider::NoHint).toString();
    } catch (Exception const&) {
        return QString();
    }
}
