/*
 * Offers a fixed list of audio format names in the base's combo box, which stays editable and
 * starts with no entry chosen.
 */
#include "app/editors/FileTypeTagEditorWidget.h"

QWidget* FileTypeTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    return createListComboBox(parent, QStringList{QStringLiteral("MP3"), QStringLiteral("MP2"), QStringLiteral("MP1"), QStringLiteral("MPEG"),
                                           QStringLiteral("MPEG-2.5"), QStringLiteral("AAC"), QStringLiteral("WMA"),
                                           QStringLiteral("Vorbis"), QStringLiteral("Opus"), QStringLiteral("FLAC"),
                                           QStringLiteral("PCM")}, true, -1);
}
