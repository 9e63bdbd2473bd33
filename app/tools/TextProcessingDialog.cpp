/*
 * Edits the strings in the selected table cells according to a mode fixed at construction. The
 * constructor shows the option boxes that the mode needs, and updateGui keeps a private copy of
 * the clipboard that both inputStatus and accept use, so what was checked is what gets inserted.
 * On OK, accept goes through the selected cells, gets the insertion from whatToInsert, passes each
 * string through processedText and collects the results in one ModelUpdateOperation. That
 * operation reaches the queue only if it modifies something.
 */
#include "app/tools/TextProcessingDialog.h"

#include "app/model/AudioFile.h"
#include "app/model/ExtMimeData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/TsVariable.h"
#include "app/tools/HowToRemoveGroupBox.h"
#include "app/tools/WhatToInsertGroupBox.h"
#include "app/tools/WhatToRemoveGroupBox.h"
#include "app/tools/WhereToInsertGroupBox.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QMap>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <limits>

namespace {

// Only the plain space counts as blank here, not a tab or a no-break space. The position counts
// code points, like the positions in processedText.
bool isBlank(QString const& text, int codePoint)
{
    return StringUtil::unicodeAt(text, codePoint) == UnicodeChar(' ');
}

} // namespace

TextProcessingDialog::TextProcessingDialog(Mode mode, AudioFileSelection const& selection, OperationQueue* queue,
                                           QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , mode(mode)
    , selection(selection)
    , queue(queue)
{
    setWindowIcon(modeIcon(mode));
    setWindowTitle(modeText(mode));
    // The window follows the size of its content and cannot be resized by hand; the spacers below
    // therefore set its minimum width.
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QVBoxLayout();
    if (mode == InsertText || mode == OverwriteText)
        layout->addSpacerItem(new QSpacerItem(600, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // The window is as wide as its content: room for its title beside the title bar's icon and
    // buttons, which a window manager would otherwise shorten.
    QFont title = font();
    title.setBold(true);
    // The title is measured in bold, with a quarter added plus 160 pixels: a title of 200 pixels
    // gives 200 * 5 / 4 + 160 = 410.
    int const titleWidth = QFontMetrics(title).horizontalAdvance(windowTitle()) * 5 / 4 + 160;
    layout->addSpacerItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    whereToInsert = new WhereToInsertGroupBox(this);
    howToRemove = new HowToRemoveGroupBox(this);
    whatToRemove = new WhatToRemoveGroupBox(this);
    whatToInsert = new WhatToInsertGroupBox(mode == InsertNumberSequence, this);
    if (mode == OverwriteText)
        whatToRemove->setTitle(UiString(whatToOverwriteId).toString(true));
    else if (mode == RemoveText)
        whatToRemove->setTitle(UiString(whatToRemoveOrKeepId).toString(true));
    // All four boxes exist in every mode and are merely hidden, so the other methods can use them
    // without null checks. In RemoveText mode the hidden whatToInsert stays on its fixed text
    // option, so inputStatus finds nothing to object to.
    whereToInsert->setVisible(mode == InsertText);
    howToRemove->setVisible(mode == RemoveText);
    whatToRemove->setVisible(mode == OverwriteText || mode == RemoveText);
    whatToInsert->setVisible(mode != RemoveText);
    for (QWidget* box : std::initializer_list<QWidget*>{whereToInsert, howToRemove, whatToRemove, whatToInsert})
        layout->addWidget(box);
    setDialogLayout(layout);

    connect(whatToInsert, &WhatToInsertGroupBox::insertModeChanged, this, &TextProcessingDialog::updateGui);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TextProcessingDialog::updateGui);
    // whatToInsert announced its initial option in its own constructor, before the connection
    // above existed, so the first refresh has to be started here.
    updateGui();
}

QString TextProcessingDialog::modeText(Mode mode)
{
    // The order must match the values of Mode, as in modeIcon. A value outside the enum is clamped
    // to the first or last entry instead of reading past the array.
    static unsigned int const ids[] = {insertNumberSequenceId, insertTextId, overwriteTextId, removeTextId};
    return UiString(ids[std::clamp(int(mode), 0, 3)]).toString(true);
}

QIcon TextProcessingDialog::modeIcon(Mode mode)
{
    static char const* const names[] = {"addSequence", "addText", "overwriteText", "removeText"};
    return IconProvider::icon(names[std::clamp(int(mode), 0, 3)]);
}

QRadioButton* TextProcessingDialog::addRadioButtonOption(QVBoxLayout* layout, QString const& label,
                                                         QList<ExtSpinBox*>& spinBoxes)
{
    auto* row = new QHBoxLayout();
    row->setAlignment(Qt::AlignLeft);
    layout->addLayout(row);
    auto* button = new QRadioButton();
    row->addWidget(button);
    QMap<int, ExtSpinBox*> fields;
    QStringList const pieces = StringUtil::splitByPlaceMarks(label);
    for (int i = 0; i < pieces.size(); ++i) {
        QString const& piece = pieces.at(i);
        // A place mark is '%' with one or two digits: "%1" and "%12" become fields, while "%" and
        // "%123" stay text.
        if (piece.startsWith(QLatin1Char('%')) && piece.size() <= 3 && piece.size() > 1
            && StringUtil::isNumeric(piece.mid(1))) {
            auto* field = new ExtSpinBox();
            field->setFocusPolicy(Qt::StrongFocus);
            field->setRange(1, std::numeric_limits<int>::max());
            field->setValue(1);
            row->addWidget(field);
            fields.insert(piece.mid(1).toInt(), field);
        } else if (i == 0) {
            // Only a text piece at index 0 goes on the button itself; text after a field needs a
            // label of its own to keep its place in the row.
            button->setText(piece);
        } else {
            row->addWidget(new QLabel(piece));
        }
    }
    // QMap returns its values by ascending key, so a translated label that puts "%2" before "%1"
    // still yields the field of "%1" first.
    spinBoxes = fields.values();
    return button;
}

void TextProcessingDialog::updateGui()
{
    // This also runs when the insert option changes. Without the delete, each run would leave
    // another snapshot behind for as long as the dialog lives.
    if (clipboardSnapshot)
        delete clipboardSnapshot.data();
    QClipboard const* clipboard = QGuiApplication::clipboard();
    try {
        clipboardSnapshot = ExtMimeData::fromMimeData_E(clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr,
                                                        this);
    } catch (Exception const&) {
        // A clipboard that cannot be read is no failure of the dialog: the null snapshot makes
        // inputStatus report an error, and only while the clipboard option is selected.
        clipboardSnapshot = nullptr;
    }
    updateDialogGui();
}

QItemSelection TextProcessingDialog::tableSelection()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    QItemSelectionModel const* selection = services ? services->tableSelectionModel() : nullptr;
    if (!selection)
        return {};
    // Merging matters to accept, which counts row and column offsets from the corner of each
    // range: one block split into two ranges would start its sequence or clipboard grid twice.
    return ItemSelectionUtil::simplified(selection->selection());
}

CommonDialogPage::InputStatus TextProcessingDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (!whatToInsert)
        return status;
    QItemSelection const cells = tableSelection();
    if (whatToInsert->isClipboardSelected()) {
        bool compatible = false;
        if (clipboardSnapshot && clipboardSnapshot->root()) {
            QObject scratch;
            try {
                // The test is reversed: clipboard content that yields artwork items is refused as
                // text. An empty result or a failed conversion means that it is no artwork, hence
                // compatible = true in the handler. The scratch object owns whatever the
                // conversion creates.
                compatible = clipboardSnapshot->root()->toTagItems_E(TagItemType::Artwork, &scratch).isEmpty();
            } catch (Exception const&) {
                compatible = true;
            }
        }
        if (!compatible) {
            status.notifications.append(UserNotification(MessageType::Error, UiString(clipboardIncompatibleId).toString(true)));
        } else {
            MimeDataEntry const* root = clipboardSnapshot->root();
            // A clipboard of a single cell fits any selection, because it is repeated. A larger
            // grid needs a rectangle, so that each selected cell has a definite counterpart.
            if (!ItemSelectionUtil::isRectangular(cells) && (root->rows() > 1 || root->columns() > 1))
                status.notifications.append(
                    UserNotification(MessageType::Error, UiString(selectionNotRectangularId).toString(true)));
        }
    } else if (whatToInsert->isNumberSequenceSelected()) {
        QRect const bounds = ItemSelectionUtil::boundingRect(cells);
        // A sequence counts rows, so the selection must be one unbroken block that starts and ends
        // in the same column.
        if (cells.isEmpty() || !ItemSelectionUtil::isRectangular(cells) || bounds.left() != bounds.right())
            status.notifications.append(UserNotification(MessageType::Error, UiString(selectionNotOneColumnId).toString(true)));
    }
    for (UserNotification const& notification : status.notifications)
        if (notification.type == MessageType::Error)
            status.acceptable = false;
    return status;
}

QString TextProcessingDialog::processedText(QString const& text, QString const& insertion) const
{
    int const n = StringUtil::unicodeSize(text);
    switch (mode) {
    case InsertNumberSequence:
        return insertion;
    case InsertText: {
        // Positions come in code points, whereas QString indexes UTF-16 units, and a character
        // outside the basic plane takes two of those. codeUnitIndex converts before the string is
        // cut.
        int const p = whereToInsert->insertPosition(n);
        QString inserted = insertion;
        if (whatToInsert->isClipboardSelected()) {
            // Clipboard text is kept apart from its neighbours by spaces, but not doubled ones.
            // "Big" inserted at position 4 of "Blue Sky" gets a space in front, as 'e' precedes
            // it, and none behind, as a space follows: "Blue Big Sky". At the very start or end of
            // the text no space is added on the outer side.
            if (p >= 1 && !inserted.startsWith(QLatin1Char(' ')) && !isBlank(text, p - 1))
                inserted.prepend(QLatin1Char(' '));
            if (p < n && !inserted.endsWith(QLatin1Char(' ')) && !isBlank(text, p))
                inserted.append(QLatin1Char(' '));
        }
        QString result = text;
        return result.insert(StringUtil::codeUnitIndex(text, p), inserted);
    }
    case OverwriteText:
    case RemoveText: {
        // The range runs from s up to but not including e. For "abcdef" with s = 1 and e = 3,
        // overwriting with "X" gives "aXdef", removing gives "adef" and keeping gives "bc".
        int const s = StringUtil::codeUnitIndex(text, whatToRemove->removeStartIndex(text));
        int const e = StringUtil::codeUnitIndex(text, whatToRemove->removeEndIndex(text));
        if (mode == OverwriteText)
            return text.left(s) + insertion + text.mid(e);
        if (howToRemove->removesRange())
            return text.left(s) + text.mid(e);
        return text.mid(s, e - s);
    }
    }
    return text;
}

void TextProcessingDialog::accept()
{
    IAudioFileModel* model = selection.model();
    QItemSelection const cells = tableSelection();
    if (model && queue) {
        QObject scratch;
        // The scratch object owns the operation until it is handed to the queue, so an operation
        // that changes nothing, or an exception on the way, leaves no leak.
        auto* operation = new ModelUpdateOperation(selection, &scratch);
        // This state is static and outlives the dialog; it is cleared once per run, before the
        // first cell, so that nothing counted in an earlier run carries over.
        TsVariable::_counterHash.clear();
        for (QItemSelectionRange const& range : cells) {
            QAbstractItemModel const* items = range.model();
            for (int row = range.top(); row <= range.bottom(); ++row) {
                for (int column = range.left(); column <= range.right(); ++column) {
                    QModelIndex const index = items->index(row, column, range.parent());
                    AudioFile const* file = model->audioFile(index);
                    ModelDataType const dataType = model->dataType(index);
                    // dataType.type may be read as a TagItemType only in this category, so the
                    // check has to come before the cast below.
                    if (!file || dataType.category != ModelDataTypeCategory::TagItemTypeCategory)
                        continue;
                    auto const type = TagItemType(dataType.type);
                    TagItem const* prototype = TagItem::_prototypes.value(type);
                    if (!prototype || !prototype->hasStringRepresentation())
                        continue;
                    AudioTag* tag = operation->newAudioTag(file);
                    QStringList strings = tag->tagStrings(type, QString());
                    // An empty cell is treated as one empty string; otherwise the loop below would
                    // not run and nothing could be inserted into it.
                    if (strings.isEmpty())
                        strings.append(QString());
                    int const rowOffset = row - range.top();
                    int const columnOffset = column - range.left();
                    QList<QVariant> values;
                    for (QString const& string : strings) {
                        QString const insertion =
                            mode == RemoveText ? QString()
                                               : whatToInsert->textToInsert(file, clipboardSnapshot, rowOffset, columnOffset);
                        QString const result = processedText(string, insertion);
                        // Empty results are dropped, so removing all characters of one value
                        // removes that value, and a cell may end up with none.
                        if (!result.isEmpty())
                            values.append(result);
                    }
                    tag->setTagValues(type, values);
                }
            }
        }
        if (!operation->modifiedSelection().isEmpty()) {
            // The operation is released from scratch before the queue gets it; otherwise it would
            // be destroyed at the end of this block.
            operation->setParent(nullptr);
            queue->apply(operation);
        }
    }
    QDialog::accept();
}
