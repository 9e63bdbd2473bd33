/*
 * Keeps one input line per value position and decides which lines are written back to the files.
 * Loading a line stores what its widget then holds, and prepareUpdateData compares the widget with
 * that stored value. The per-file methods that follow read the resulting flags, so
 * prepareUpdateData has to run before them. Pressing edit or adding a line sets a flag that forces
 * the write without a comparison. Details entered in the dialog are kept separately by position
 * and are applied after the widget's value. Lines, value positions and detail keys must stay in
 * step whenever a position is added or removed.
 */
#include "app/editors/LineTagEditorWidget.h"

#include "app/editors/TagEditorDetailsDialog.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/LayoutUtil.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

namespace {

unsigned int const lineEditId = 0x0f0ac303;
unsigned int const lineUndoEditId = 0x6bf67822;
unsigned int const addId = 0xb75bc2b4;
unsigned int const removeId = 0xb873b8db;
unsigned int const propertiesId = 0x197abeeb;
unsigned int const addHereId = 0x1cad954f;

// Holds the GUI lock of a widget for a scope.
class GuiLock
{
public:
    // The destructor releases the lock, so it ends with the enclosing block on every way out.
    explicit GuiLock(QWidget* widget)
        : _widget(widget)
    {
        LayoutUtil::setGuiLock(_widget, true);
    }
    ~GuiLock() { LayoutUtil::setGuiLock(_widget, false); }

private:
    QWidget* _widget;
};

} // namespace

LineTagEditorWidget::LineTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : UniformTagEditorWidget(itemType, editorType, parent)
{
}

LineTagEditorWidget::~LineTagEditorWidget()
{
    // Frees only the line records with their stored values; the buttons and labels were created as
    // children of this widget and go with it.
    qDeleteAll(_inputLines);
}

QToolButton* LineTagEditorWidget::createToolButton(char const* icon, unsigned int toolTipId)
{
    auto* button = new QToolButton(this);
    button->setIcon(IconProvider::icon(icon));
    button->setAutoRaise(true);
    button->setToolTip(UiString(toolTipId).arg(toUiString(_tagItemType)).toString(true));
    return button;
}

void LineTagEditorWidget::addLineToGui()
{
    auto* line = new InputLine;
    line->editor = createEditorWidget(this);
    line->editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The first line receives the focus given to the whole editor.
    if (_inputLines.isEmpty())
        setFocusProxy(line->editor);
    // An empty QGridLayout already reports one row, so the first line is put in row 0 explicitly.
    // Later lines go below everything else. A line's grid row need not equal its position, which
    // is why removeLineFromGui looks the row up.
    int const row = LayoutUtil::itemCount(_layout) == 0 ? 0 : _layout->rowCount();
    _layout->addWidget(line->editor, row, 0);
    // A multi-line text field is tall enough to stack its buttons; beside other widgets they stand
    // in a row.
    if (qobject_cast<QPlainTextEdit*>(line->editor))
        line->buttonLayout = new QVBoxLayout;
    else
        line->buttonLayout = new QHBoxLayout;
    line->buttonLayout->setContentsMargins(0, 0, 0, 0);
    line->buttonLayout->setSpacing(0);
    _layout->addLayout(line->buttonLayout, row, 1, Qt::AlignLeft | Qt::AlignTop);

    line->editButton = createToolButton("edit", lineEditId);
    line->editButton->hide();
    connect(line->editButton, &QToolButton::clicked, this, &LineTagEditorWidget::onEditOrUndoButtonClicked);
    line->buttonLayout->addWidget(line->editButton);
    line->undoButton = createToolButton("undo", lineUndoEditId);
    line->undoButton->hide();
    connect(line->undoButton, &QToolButton::clicked, this, &LineTagEditorWidget::onEditOrUndoButtonClicked);
    line->buttonLayout->addWidget(line->undoButton);
    if (_editorType == TagEditorType::AllValues || _editorType == TagEditorType::Dock) {
        // The first line carries the add button and has no remove button; every later line gets a
        // remove button instead. The test works because the new line joins the list only at the
        // end of this method.
        if (_inputLines.isEmpty()) {
            _addButton = createToolButton("add", addId);
            connect(_addButton, &QToolButton::clicked, this, &LineTagEditorWidget::onAddButtonClicked);
            line->buttonLayout->addWidget(_addButton);
        } else {
            line->removeButton = createToolButton("remove", removeId);
            // Queued, because the slot removes the row that holds the clicked button; the button's
            // own click handling must have returned by then.
            connect(line->removeButton, &QToolButton::clicked, this, &LineTagEditorWidget::onRemoveButtonClicked,
                    Qt::QueuedConnection);
            line->buttonLayout->addWidget(line->removeButton);
        }
    }
    // In-place editors get neither a details button nor custom buttons, so detailsButton stays
    // null and has to be tested before use.
    if (_editorType != TagEditorType::InPlace) {
        line->detailsButton = createToolButton("list", propertiesId);
        line->detailsButton->setVisible(_detailsButtonVisible);
        connect(line->detailsButton, &QToolButton::clicked, this, &LineTagEditorWidget::onDetailButtonClicked);
        line->buttonLayout->addWidget(line->detailsButton);
        line->customButtons = createCustomEditorButtons(line->editor, this);
        for (QWidget* button : qAsConst(line->customButtons))
            line->buttonLayout->addWidget(button);
    }
    line->label = new QLabel(this);
    line->label->hide();
    line->buttonLayout->addWidget(line->label);
    // Keeps the row at least as tall as a button even while the edit and undo buttons are hidden.
    _layout->setRowMinimumHeight(row, line->editButton->sizeHint().height());
    _inputLines.append(line);
}

void LineTagEditorWidget::removeLineFromGui(int index)
{
    if (index < 0 || index >= _inputLines.size())
        return;
    InputLine* line = _inputLines.takeAt(index);
    // The grid row is found through the value widget, since it may differ from the position in the
    // list.
    int const layoutIndex = _layout->indexOf(line->editor);
    int row = -1;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    if (layoutIndex >= 0)
        _layout->getItemPosition(layoutIndex, &row, &column, &rowSpan, &columnSpan);
    // Must happen while the button layout still exists. Otherwise the member would keep pointing
    // at a button whose row is gone.
    if (_addButton && line->buttonLayout->indexOf(_addButton) >= 0)
        _addButton = nullptr;
    if (row >= 0)
        LayoutUtil::removeRow(_layout, row);
    delete line;
}

// Finds the line for a signal's sender. Only the value widget itself or a direct entry of the
// button row matches; a child inside the value widget gives -1, which the slots ignore.
int LineTagEditorWidget::lineIndex(QWidget const* widget) const
{
    if (!widget)
        return -1;
    for (int i = 0; i < _inputLines.size(); ++i) {
        InputLine const* line = _inputLines.at(i);
        if (line->editor == widget || line->buttonLayout->indexOf(const_cast<QWidget*>(widget)) >= 0)
            return i;
    }
    return -1;
}

void LineTagEditorWidget::ensureLineVisible(int index)
{
    if (index < 0 || index >= _inputLines.size())
        return;
    QWidget* editor = _inputLines.at(index)->editor;
    // Scrolls the nearest enclosing scroll area only; without one nothing happens.
    for (QWidget* ancestor = editor->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(ancestor)) {
            LayoutUtil::ensureWidgetVisible(scrollArea, editor);
            return;
        }
    }
}

std::unique_ptr<TagItem> LineTagEditorWidget::widgetValue(InputLine const* line) const
{
    if (isEmptyData(line->editor))
        return nullptr;
    TagItem const* prototype = TagItem::_prototypes.value(_tagItemType, nullptr);
    if (!prototype)
        return nullptr;
    // The clone gives the subclass an item of the right type to fill. The result holds just what
    // the widget can express, which makes it comparable with a value taken from the same widget
    // earlier.
    std::unique_ptr<TagItem> item(prototype->clone(nullptr));
    updateTagItem(item.get(), line->editor);
    return item;
}

void LineTagEditorWidget::showLineData(int index, bool initial)
{
    InputLine* line = _inputLines.at(index);
    displayData(line->editor, tagItems(index), initial);
    // Taken from the widget and not from the file's item, so a value the widget cannot show does
    // not look like an edit. A language item holding QLocale::C, for example, reads as empty in
    // its combo box both now and later, and the line stays unchanged.
    line->shownValue = widgetValue(line);
    line->changed = false;
}

void LineTagEditorWidget::setupEditor()
{
    UniformTagEditorWidget::setupEditor();
    // There is always at least one line to type in. The base method is called directly because the
    // override of this class would also add a line and force it to be written.
    if (_values.indexCount() == 0)
        UniformTagEditorWidget::insertTagItemIndex(nullptr, 0);
    GuiLock lock(this);
    while (_inputLines.size() < _values.indexCount())
        addLineToGui();
    // Surplus lines go from the end, so the remaining ones keep their positions.
    while (_inputLines.size() > _values.indexCount())
        removeLineFromGui(_inputLines.size() - 1);
    for (int i = 0; i < _inputLines.size(); ++i) {
        InputLine* line = _inputLines.at(i);
        bool const uniform = isUniform(i);
        // Differing values start locked behind the edit button; undo appears only after the user
        // has pressed it.
        line->editButton->setVisible(!uniform);
        line->undoButton->hide();
        for (QWidget* button : qAsConst(line->customButtons))
            button->setEnabled(uniform);
        line->label->hide();
        line->forced = false;
        line->isEmpty = true;
        setWidgetUniformState(line->editor, uniform);
        if (uniform)
            showLineData(i, true);
        else
            line->shownValue.reset();
        line->changed = false;
    }
    // Details entered for the previous selection must not reach the files of the new one.
    _lineDetails.clear();
}

void LineTagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    // New positions are accepted only at the end, because addLineToGui can only append.
    if (index != _values.indexCount())
        return;
    UniformTagEditorWidget::insertTagItemIndex(item, index);
    {
        GuiLock lock(this);
        addLineToGui();
    }
    showLineData(index, true);
    // An added line is written without a comparison, since its stored value is that of the fresh
    // widget and would match an untouched line.
    _inputLines.at(index)->forced = true;
}

void LineTagEditorWidget::removeTagItemIndex(int index)
{
    if (index < 0 || index >= _values.indexCount())
        return;
    UniformTagEditorWidget::removeTagItemIndex(index);
    // Moves the details along with their positions: after removing position 1, details at 0, 1 and
    // 3 end up at 0 and 2.
    QMap<int, TagEditorDetails> moved;
    for (auto it = _lineDetails.constBegin(); it != _lineDetails.constEnd(); ++it) {
        if (it.key() < index)
            moved.insert(it.key(), it.value());
        else if (it.key() > index)
            moved.insert(it.key() - 1, it.value());
    }
    _lineDetails = moved;
    GuiLock lock(this);
    removeLineFromGui(index);
}

void LineTagEditorWidget::onAddButtonClicked()
{
    for (int i = 0; i < _inputLines.size(); ++i) {
        InputLine* line = _inputLines.at(i);
        // An empty line that can be typed in is offered first, with a tooltip on it, so repeated
        // clicks do not pile up empty lines.
        if (isUniform(i) && isEmptyData(line->editor)) {
            line->editor->setFocus(Qt::OtherFocusReason);
            ensureLineVisible(i);
            QToolTip::showText(line->editor->mapToGlobal(QPoint(0, 0)),
                               UiString(addHereId).arg(toUiString(_tagItemType)).toString(true), line->editor);
            return;
        }
    }
    insertTagItemIndex(nullptr, _values.indexCount());
    if (!_inputLines.isEmpty()) {
        _inputLines.last()->editor->setFocus(Qt::OtherFocusReason);
        ensureLineVisible(_inputLines.size() - 1);
    }
}

void LineTagEditorWidget::flipIsUniform(int index)
{
    if (index < 0 || index >= _inputLines.size())
        return;
    // The base toggles the state first; everything below reads the new one.
    UniformTagEditorWidget::flipIsUniform(index);
    bool const uniform = isUniform(index);
    InputLine* line = _inputLines.at(index);
    {
        GuiLock lock(this);
        setWidgetUniformState(line->editor, uniform);
        line->undoButton->setVisible(uniform);
        line->editButton->setVisible(!uniform);
        for (QWidget* button : qAsConst(line->customButtons))
            button->setEnabled(uniform);
        // Passing false tells the subclass that this is the start of an edit over differing values
        // and not a load.
        if (uniform)
            displayData(line->editor, tagItems(index), false);
    }
    // After edit, the line is written to every file, even when it is left empty. After undo, the
    // flag is cleared and each file keeps its own value. The stored value is dropped because the
    // flag now decides.
    line->forced = uniform;
    line->shownValue.reset();
    line->changed = false;
}

void LineTagEditorWidget::onEditOrUndoButtonClicked()
{
    int const index = lineIndex(qobject_cast<QWidget*>(sender()));
    if (index < 0)
        return;
    // One slot serves both buttons, as each of them toggles the same state.
    flipIsUniform(index);
    if (isUniform(index))
        _inputLines.at(index)->editor->setFocus(Qt::OtherFocusReason);
    ensureLineVisible(index);
}

void LineTagEditorWidget::onRemoveButtonClicked()
{
    int const index = lineIndex(qobject_cast<QWidget*>(sender()));
    if (index < 0)
        return;
    removeTagItemIndex(index);
    // Moves to the line above the removed one; an index of -1 is ignored there.
    ensureLineVisible(index - 1);
}

void LineTagEditorWidget::onInputChanged()
{
    int const index = lineIndex(qobject_cast<QWidget*>(sender()));
    if (index < 0)
        return;
    InputLine* line = _inputLines.at(index);
    // Details need a value to belong to, so the button is disabled for an empty line, but stays
    // usable where the files differ.
    if (line->detailsButton)
        line->detailsButton->setEnabled(!isUniform(index) || !isEmptyData(line->editor));
}

void LineTagEditorWidget::onReturnPressed()
{
    emit editingFinished(this);
}

void LineTagEditorWidget::prepareUpdateData()
{
    for (InputLine* line : qAsConst(_inputLines)) {
        line->isEmpty = isEmptyData(line->editor);
        std::unique_ptr<TagItem> const value = widgetValue(line);
        TagItem const* shown = line->shownValue.get();
        // Changed means that exactly one side is empty, or that both hold values and these differ.
        // The first test also ensures that isEqual is never reached with a null stored value.
        line->changed = (value == nullptr) != (shown == nullptr) || (value && !value->isEqual(shown));
    }
}

bool LineTagEditorWidget::mustBeUpdated(AudioFile const*, int index) const
{
    // Details count even while the values differ, so a language can be set for all files without
    // touching their texts.
    if (!_lineDetails.value(index).isEmpty())
        return true;
    if (!isUniform(index) || index >= _inputLines.size())
        return false;
    InputLine const* line = _inputLines.at(index);
    return line->forced || line->changed;
}

bool LineTagEditorWidget::isEmptyData(AudioFile const* file, int index) const
{
    // For a line that will be written, the widget decides. Otherwise the file's own item does, so
    // entering details alone does not give a value to a file that had none.
    if (isUniform(index) && index < _inputLines.size() && (_inputLines.at(index)->forced || _inputLines.at(index)->changed))
        return _inputLines.at(index)->isEmpty;
    return tagItem(file, index) == nullptr;
}

void LineTagEditorWidget::updateTagItem(TagItem* item, AudioFile const*, int index) const
{
    if (isUniform(index) && index < _inputLines.size()) {
        InputLine const* line = _inputLines.at(index);
        if (line->forced || line->changed)
            updateTagItem(item, line->editor);
    }
    // Applied after the widget's value, so a detail from the dialog wins over whatever the widget
    // set.
    TagEditorDetails const details = _lineDetails.value(index);
    for (auto it = details.constBegin(); it != details.constEnd(); ++it)
        updateDetail(item, it.key(), it.value());
}

void LineTagEditorWidget::editingFinishedEvent(QEvent*)
{
    // Runs backwards because a removal shifts the later positions, and stops at 1 so that the
    // first line stays.
    for (int i = _values.indexCount() - 1; i >= 1; --i) {
        if (i >= _inputLines.size())
            continue;
        InputLine const* line = _inputLines.at(i);
        // A visible undo button marks a line the user opened over differing values. Left empty, it
        // means clearing them in all files, so it must not be dropped here.
        if (line->undoButton->isHidden() && isUniform(i) && isEmptyData(line->editor))
            removeTagItemIndex(i);
    }
    emit editingFinished(this);
}

bool LineTagEditorWidget::isSameValue(TagItem const* edited, TagItem const* existing) const
{
    if (!edited->isEqual(existing))
        return false;
    // Equal items still count as different when one supported detail differs. With the default
    // empty list, isEqual alone decides.
    for (TagEditorDetail detail : supportedDetails()) {
        if (obtainDetail(edited, detail) != obtainDetail(existing, detail))
            return false;
    }
    return true;
}

QList<QWidget*> LineTagEditorWidget::createCustomEditorButtons(QWidget*, QWidget*) const
{
    return {};
}

// By default there are no details, and then onDetailButtonClicked returns without opening a
// dialog. A subclass that lists some must also override the two methods below.
QList<TagEditorDetail> LineTagEditorWidget::supportedDetails() const
{
    return {};
}

QVariant LineTagEditorWidget::obtainDetail(TagItem const*, TagEditorDetail) const
{
    return QVariant();
}

void LineTagEditorWidget::updateDetail(TagItem*, TagEditorDetail, QVariant const&) const {}

void LineTagEditorWidget::onDetailButtonClicked()
{
    int const index = lineIndex(qobject_cast<QWidget*>(sender()));
    if (index < 0)
        return;
    TagEditorDetails details = _lineDetails.value(index);
    QList<AudioFile const*> const files = selection().audioFiles();
    for (TagEditorDetail detail : supportedDetails()) {
        // Details accepted earlier but still pending are shown again as entered, not replaced by
        // the files' values.
        if (details.contains(detail))
            continue;
        VariantUtil::UniformData data;
        bool differs = false;
        bool any = false;
        for (AudioFile const* file : files) {
            TagItem const* item = tagItem(file, index);
            if (!item)
                continue;
            any = true;
            if (data.addData(obtainDetail(item, detail))) {
                differs = true;
                break;
            }
        }
        // An invalid value tells the dialog that the files differ; an empty string means there is
        // nothing set. Codes "eng" and "deu" give the invalid value, "eng" twice gives "eng".
        // Files without an item are left out of the comparison.
        if (differs)
            details.insert(detail, QVariant());
        else if (!any || VariantUtil::isNoValueMarker(data.uniformValue))
            details.insert(detail, QString());
        else
            details.insert(detail, data.uniformValue);
    }
    if (details.isEmpty())
        return;
    int count = 0;
    for (AudioFile const* file : files) {
        // A shared line concerns every file, a differing one only the files with a value there:
        // with 5 files of which 3 have one, the dialog gets 3 of 5.
        if (isUniform(index) || tagItem(file, index))
            ++count;
    }
    auto* dialog = new TagEditorDetailsDialog(details, _tagItemType, count, files.size(), this);
    if (IUserPrompt::instance()->exec(dialog) == QDialog::Accepted) {
        // The details are copied out before the dialog is deleted, and listeners are told only
        // afterwards.
        _lineDetails.insert(index, dialog->details());
        delete dialog;
        emit editingFinished(this);
        return;
    }
    delete dialog;
}
