/*
 * Fills the base's editable combo box with the ID3v1 genre names.
 */
#include "app/editors/GenreTagEditorWidget.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"

QWidget* GenreTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    return createListComboBox(parent, Id3v1TagIo::genreList(), true, -1);
}
