/*
 * Builds the combo box from which a media type is picked. Its fifteen names are fixed,
 * untranslated literals and are passed in the order written here, while showing, reading back and
 * storing the text are left to the base class.
 */
#include "app/editors/MediaTypeTagEditorWidget.h"

QWidget* MediaTypeTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    return createListComboBox(parent, QStringList{QStringLiteral("Digital media"), QStringLiteral("Analog media"), QStringLiteral("CD"),
                                           QStringLiteral("Laserdisc"), QStringLiteral("Vinyl"), QStringLiteral("MiniDisc"),
                                           QStringLiteral("Digital Audio Tape"), QStringLiteral("Digital Compact Cassette"),
                                           QStringLiteral("DVD"), QStringLiteral("Television"), QStringLiteral("Video"),
                                           QStringLiteral("Radio"), QStringLiteral("Telephone"), QStringLiteral("Cassette"),
                                           QStringLiteral("Reel")}, true, -1);
}
