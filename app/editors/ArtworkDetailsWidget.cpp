/*
 * Shows the attributes of the current cover and lets the user edit its type and description. The
 * widgets hold no state of their own: updateGui fills them from the editor's state and updateData
 * writes the two editable fields back. An attribute that differs between the files is shown as not
 * uniform until its edit button makes it common, and the undo button reverses that. createGui has
 * to run first; until then, updateGui and updateData do nothing.
 */
#include "app/editors/ArtworkDetailsWidget.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace {

unsigned int const typeId = 0x8bd58502;
unsigned int const descriptionId = 0x6517871c;
unsigned int const widthId = 0x94347cd9;
unsigned int const heightId = 0xc8da6488;
unsigned int const sizeId = 0xe3421cc9;
unsigned int const storageLocationId = 0xf43d0fa7;
unsigned int const formatId = 0x7409f991;
unsigned int const qualityId = 0xf8941bdc;
unsigned int const editId = 0x0559d66d;
unsigned int const undoEditId = 0x0458e600;
unsigned int const pixelsId = 0x82f00016;
unsigned int const embeddedId = 0x27ba3655;
// The same id as the default quality button in the converter dialog, so both show the same text.
unsigned int const detailsDefaultQualityId = 0xdd9b363c;

QLabel* titleLabel(QString const& title)
{
    auto* label = new QLabel(UiString(title).toString(true));
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return label;
}

} // namespace

ArtworkDetailsWidget::ArtworkDetailsWidget(ArtworkTagEditorWidget* editor)
    : QWidget(editor)
    , _editor(editor)
{
}

// The preferred width is fixed so that it does not depend on the contents, such as a long storage
// path.
QSize ArtworkDetailsWidget::sizeHint() const
{
    return QSize(350, QWidget::sizeHint().height());
}

QLabel* ArtworkDetailsWidget::createInfoLabel(QGridLayout* layout, QString const& title)
{
    // An empty grid layout already reports one row, so without the special case the first label
    // would land in row 1 instead of 0.
    int const row = layout->count() == 0 ? 0 : layout->rowCount();
    layout->addWidget(titleLabel(title), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel;
    layout->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return value;
}

// Places the buttons in the last row the grid has, so it must be called right after that row's
// field was added and before the next row is begun.
void ArtworkDetailsWidget::createEditUndoButtons(QGridLayout* layout, int column, QToolButton*& editButton,
                                                 QToolButton*& undoButton)
{
    int const row = layout->count() == 0 ? 0 : layout->rowCount() - 1;
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    editButton = new QToolButton;
    editButton->setIcon(IconProvider::icon("edit"));
    editButton->setToolTip(UiString(editId).toString(true));
    undoButton = new QToolButton;
    undoButton->setIcon(IconProvider::icon("undo"));
    undoButton->setToolTip(UiString(undoEditId).toString(true));
    box->addWidget(editButton);
    box->addWidget(undoButton);
    box->addWidget(new QLabel);
    layout->addLayout(box, row, column, Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps the row from changing its height when both buttons are hidden.
    layout->setRowMinimumHeight(row, qMax(editButton->sizeHint().height(), undoButton->sizeHint().height()));
}

void ArtworkDetailsWidget::createGui()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    grid->addWidget(titleLabel(UiString(typeId).toString(false)), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    _typeBox = new ExtComboBox;
    _typeBox->setSizePolicy(QSizePolicy::Expanding, _typeBox->sizePolicy().verticalPolicy());
    // The type is stored as the item's data; updateGui finds the row by it and updateData reads it
    // back, so the order of the list does not matter.
    for (ArtworkTagType type : ArtworkTagItem::sortedArtworkTagTypes())
        _typeBox->addItem(toUiString(type).toString(true), int(type));
    grid->addWidget(_typeBox, 0, 1, Qt::AlignVCenter);
    createEditUndoButtons(grid, 2, _typeEditButton, _typeUndoButton);
    // Both buttons lead to the same slot, which flips the state; only one of them is visible at a
    // time, so the direction is clear.
    connect(_typeEditButton, &QToolButton::clicked, this, &ArtworkDetailsWidget::onTypeUniformStateChanged);
    connect(_typeUndoButton, &QToolButton::clicked, this, &ArtworkDetailsWidget::onTypeUniformStateChanged);

    grid->addWidget(titleLabel(UiString(descriptionId).toString(false)), 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    _descriptionField = new ExtLineEdit;
    grid->addWidget(_descriptionField, 1, 1, Qt::AlignVCenter);
    createEditUndoButtons(grid, 2, _descriptionEditButton, _descriptionUndoButton);
    connect(_descriptionEditButton, &QToolButton::clicked, this,
            &ArtworkDetailsWidget::onDescriptionUniformStateChanged);
    connect(_descriptionUndoButton, &QToolButton::clicked, this,
            &ArtworkDetailsWidget::onDescriptionUniformStateChanged);

    // The order must match the attribute array in updateGui, which pairs labels and attributes by
    // position.
    for (unsigned int id : {widthId, heightId, sizeId, storageLocationId, formatId, qualityId})
        _valueLabels.append(createInfoLabel(grid, UiString(id).toString(false)));

    // Reserves room for one button and the empty label beside it, as the edit and undo buttons are
    // never shown together. Without it the column would change its width as buttons come and go.
    grid->setColumnMinimumWidth(2, _typeEditButton->sizeHint().width() + QLabel().sizeHint().width());
}

void ArtworkDetailsWidget::updateGui()
{
    ArtworkEditState::InternalData* d = _editor->editState().currentData();
    if (!d || !_typeBox)
        return;
    using A = ArtworkEditState;

    bool const typeUniform = d->isUniform.at(A::PictureType);
    TagEditorWidget::setWidgetUniformState(_typeBox, typeUniform);
    if (typeUniform) {
        // A type that is not in the list gives -1, and the first entry is shown instead.
        int const row = _typeBox->findData(d->uniformValues.at(A::PictureType));
        _typeBox->setCurrentIndex(row >= 0 ? row : 0);
    }
    _typeEditButton->setVisible(!typeUniform);
    // Undo is offered only for a value that differed between the files at first and has since been
    // made common. If it was common from the start, neither button shows.
    _typeUndoButton->setVisible(typeUniform && !d->wasUniform.at(A::PictureType));

    bool const descriptionUniform = d->isUniform.at(A::Description);
    TagEditorWidget::setWidgetUniformState(_descriptionField, descriptionUniform);
    if (descriptionUniform)
        _descriptionField->setText(d->uniformValues.at(A::Description).toString());
    _descriptionEditButton->setVisible(!descriptionUniform);
    _descriptionUndoButton->setVisible(descriptionUniform && !d->wasUniform.at(A::Description));

    // Same order as the labels made in createGui; a new attribute needs an entry in both places
    // and a higher loop limit.
    int const attributes[] = {A::Width, A::Height, A::ByteSize, A::StorageLocation, A::ImageFormat, A::Quality};
    for (int i = 0; i < 6; ++i) {
        int const attribute = attributes[i];
        QLabel* label = _valueLabels.at(i);
        bool const uniform = d->isUniform.at(attribute);
        TagEditorWidget::setWidgetUniformState(label, uniform);
        // There is no single value to show, so the label stays as setWidgetUniformState left it.
        if (!uniform)
            continue;
        QVariant const& value = d->uniformValues.at(attribute);
        QString text;
        switch (attribute) {
        case A::Width:
        case A::Height:
            if (value.isValid())
                text = UiString(pixelsId).arg(value.toLongLong()).toString(false);
            break;
        case A::ByteSize:
            if (value.isValid())
                text = UiString::fromSize(value.toLongLong()).toString(false);
            break;
        case A::StorageLocation:
            // An empty location means that the picture is stored in the audio file itself.
            text = value.toString().isEmpty() ? UiString(embeddedId).toString(true)
                                              : QDir::toNativeSeparators(value.toString());
            break;
        case A::ImageFormat:
            text = value.toString();
            break;
        default:
            if (value.isValid()) {
                // -1 marks the default quality, so 85 reads "85 %" while -1 gets a text. An
                // invalid value leaves the label empty.
                text = value.toInt() == -1 ? UiString(detailsDefaultQualityId).toString(true)
                                           : QStringLiteral("%1 %").arg(value.toInt());
            }
            break;
        }
        label->setText(text);
    }
}

// Changes the editor's state, not this widget, hence const. Fields that are not uniform are
// skipped: what the widget shows then is no common value and must not replace the files' own ones.
void ArtworkDetailsWidget::updateData() const
{
    ArtworkEditState::InternalData* d = _editor->editState().currentData();
    if (!d || !_typeBox)
        return;
    using A = ArtworkEditState;
    if (d->isUniform.at(A::PictureType) && _typeBox->currentIndex() >= 0)
        d->uniformValues[A::PictureType] = _typeBox->currentData();
    if (d->isUniform.at(A::Description))
        d->uniformValues[A::Description] = _descriptionField->text();
}

// Flips between one type for all files and each file's own. Going to common starts with the front
// cover; going back clears the common value. The widgets are refreshed from the new state before
// the box gets the focus.
void ArtworkDetailsWidget::onTypeUniformStateChanged()
{
    ArtworkEditState::InternalData* d = _editor->editState().currentData();
    if (!d)
        return;
    using A = ArtworkEditState;
    bool const uniform = !d->isUniform.at(A::PictureType);
    d->isUniform[A::PictureType] = uniform;
    d->uniformValues[A::PictureType] = uniform ? QVariant(int(ArtworkTagType::FrontCover)) : QVariant();
    updateGui();
    if (uniform)
        _typeBox->setFocus();
}

void ArtworkDetailsWidget::onDescriptionUniformStateChanged()
{
    ArtworkEditState::InternalData* d = _editor->editState().currentData();
    if (!d)
        return;
    using A = ArtworkEditState;
    bool const uniform = !d->isUniform.at(A::Description);
    d->isUniform[A::Description] = uniform;
    // Cleared in both directions: an invalid value reads as an empty string, so a newly common
    // description starts with an empty field.
    d->uniformValues[A::Description] = QVariant();
    updateGui();
    if (uniform)
        _descriptionField->setFocus();
}
