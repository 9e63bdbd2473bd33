/*
 * Offers five release types in a combo box, behind a blank first entry that stands for none.
 */
#include "app/editors/ReleaseTypeTagEditorWidget.h"

QWidget* ReleaseTypeTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    return createListComboBox(parent, QStringList{QString(), QStringLiteral("album"), QStringLiteral("single"), QStringLiteral("ep"),
                                           QStringLiteral("broadcast"), QStringLiteral("other")}, false, 0);
}
