/*
 * Edits the details of one value, one row per entry of the map passed in. A row is either uniform,
 * with its editor in use, or not uniform, with an edit button shown. updateLine switches a row
 * between the two states, both when the rows are built and when a button is clicked. details
 * returns the uniform rows only, so a detail missing from the result was not set here.
 */
#include "app/editors/TagEditorDetailsDialog.h"
#include "app/model/CountedText.h"

#include "app/editors/TagEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/LanguageComboBox.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace {

unsigned int const detailsPropertiesId = 0x197abeeb;
unsigned int const detailsDescriptionId = 0x4215abdc;
unsigned int const languageId = 0x87ccd8f5;
unsigned int const detailsEditId = 0x0f0ac303;
unsigned int const detailsUndoEditId = 0x6bf67822;
unsigned int const detailsOnlySomeFilesId = 0x1986a176;

} // namespace

TagEditorDetailsDialog::TagEditorDetailsDialog(TagEditorDetails const& details, TagItemType itemType, int updateCount,
                                               int fileCount, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , _layout(new QGridLayout)
{
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(IconProvider::icon("list"));
    setWindowTitle(UiString(detailsPropertiesId).arg(toUiString(itemType)).toString(true));
    setDialogLayout(_layout);
    // QMap iterates in key order, so the description row comes before the language row.
    for (auto it = details.constBegin(); it != details.constEnd(); ++it) {
        // The row number is also the index in _inputLines, by which updateLine finds the row.
        int const row = _inputLines.size();
        auto* line = new InputLine;
        line->detail = it.key();
        if (it.key() == TagEditorDetail::Language)
            line->editor = new LanguageComboBox(this);
        else
            line->editor = new ExtLineEdit(this);
        QString labelText;
        if (it.key() == TagEditorDetail::Description)
            labelText = UiString(detailsDescriptionId).toString(false);
        else if (it.key() == TagEditorDetail::Language)
            labelText = UiString(languageId).toString(false);
        auto* label = new QLabel(UiString(labelText).toString(true), this);
        _layout->addWidget(label, row, 0, Qt::AlignRight);
        _layout->addWidget(line->editor, row, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        _layout->addLayout(buttons, row, 2);
        line->editButton = new QToolButton(this);
        line->editButton->setIcon(IconProvider::icon("edit"));
        line->editButton->setAutoRaise(true);
        line->editButton->setToolTip(UiString(detailsEditId).arg(labelText).toString(true));
        line->editButton->hide();
        line->undoButton = new QToolButton(this);
        line->undoButton->setIcon(IconProvider::icon("undo"));
        line->undoButton->setAutoRaise(true);
        line->undoButton->setToolTip(UiString(detailsUndoEditId).arg(labelText).toString(true));
        line->undoButton->hide();
        buttons->addWidget(line->editButton);
        buttons->addWidget(line->undoButton);
        connect(line->editButton, &QToolButton::clicked, this, &TagEditorDetailsDialog::onEditOrUndoButtonClicked);
        connect(line->undoButton, &QToolButton::clicked, this, &TagEditorDetailsDialog::onEditOrUndoButtonClicked);
        _inputLines.append(line);
        // Must follow the append, as updateLine ignores an index outside the list. An invalid
        // QVariant marks the row as not uniform.
        updateLine(row, it.value(), it.value().isValid(), false);
    }
    // The focus goes to the first uniform row; if there is none, it is not set here.
    for (InputLine* line : qAsConst(_inputLines)) {
        if (line->isUniform) {
            line->editor->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    // With 3 of 5 files the text is picked by the counts 3 and 2, but filled in with 3 and 5.
    if (updateCount < fileCount) {
        _notification = UiString(CountedText::id(detailsOnlySomeFilesId, {updateCount, fileCount - updateCount}))
                            .arg(updateCount)
                            .arg(fileCount)
                            .arg(toUiString(itemType))
                            .toString(false);
    }
    // Comes after _notification is set, which inputStatus reports.
    updateDialogGui();
}

TagEditorDetailsDialog::~TagEditorDetailsDialog()
{
    // The line records are made without a parent and freed here; their editors and buttons belong
    // to the dialog and go with it.
    qDeleteAll(_inputLines);
}

void TagEditorDetailsDialog::updateLine(int index, QVariant const& value, bool uniform, bool showUndo)
{
    if (index < 0 || index >= _inputLines.size())
        return;
    InputLine* line = _inputLines.at(index);
    line->isUniform = uniform;
    // A row that is not uniform keeps no value, whatever the caller passed.
    line->value = uniform ? value : QVariant();
    // The early return above comes before the lock, so each lock set here is also released below.
    LayoutUtil::setGuiLock(this, true);
    TagEditorWidget::setWidgetUniformState(line->editor, uniform);
    // A row that is uniform from the start shows neither button; undo appears only after the edit
    // button was used.
    line->undoButton->setVisible(showUndo && uniform);
    line->editButton->setVisible(!uniform);
    if (uniform) {
        if (auto* edit = qobject_cast<ExtLineEdit*>(line->editor)) {
            edit->setText(value.toString());
        } else if (auto* combo = qobject_cast<LanguageComboBox*>(line->editor)) {
            int const language = int(LocaleUtil::codeToLanguage(value.toString()));
            int const found = combo->findData(language);
            // findData gives -1 for a language the box does not have, and that clears the choice.
            combo->setCurrentIndex(found);
        }
    }
    LayoutUtil::setGuiLock(this, false);
}

void TagEditorDetailsDialog::onEditOrUndoButtonClicked()
{
    QObject const* source = sender();
    for (int i = 0; i < _inputLines.size(); ++i) {
        InputLine* line = _inputLines.at(i);
        if (line->editButton != source && line->undoButton != source)
            continue;
        // Edit makes the row uniform with an invalid value and shows undo; undo makes it not
        // uniform again, brings back the edit button and takes the detail out of the result of
        // details.
        updateLine(i, QVariant(), !line->isUniform, true);
        if (line->isUniform)
            line->editor->setFocus(Qt::OtherFocusReason);
        return;
    }
}

TagEditorDetails TagEditorDetailsDialog::details() const
{
    TagEditorDetails result;
    for (InputLine const* line : _inputLines) {
        // The row is left out, not inserted as empty, so the caller can tell an untouched detail
        // from a cleared one.
        if (!line->isUniform)
            continue;
        if (auto const* edit = qobject_cast<ExtLineEdit const*>(line->editor)) {
            result.insert(line->detail, edit->text());
        } else if (auto const* combo = qobject_cast<LanguageComboBox const*>(line->editor)) {
            int const index = combo->validatedIndex();
            // Without a valid choice the language is 0, QLocale::AnyLanguage.
            auto const language = QLocale::Language(index >= 0 ? combo->itemData(index).toInt() : 0);
            result.insert(line->detail, LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2T));
        }
    }
    return result;
}

CommonDialogPage::InputStatus TagEditorDetailsDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (!_notification.isEmpty())
        status.notifications.append(UserNotification(MessageType::Info, _notification));
    // The notice only informs; it does not keep the dialog from being accepted.
    status.acceptable = true;
    return status;
}
