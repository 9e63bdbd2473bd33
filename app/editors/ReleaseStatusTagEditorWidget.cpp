/*
 * Offers a fixed list of release states in a combo box, behind a blank first entry for none.
 */
#include "app/editors/ReleaseStatusTagEditorWidget.h"

QWidget* ReleaseStatusTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    return createListComboBox(parent, QStringList{QString(), QStringLiteral("official"), QStringLiteral("promotion"),
                                           QStringLiteral("bootleg"), QStringLiteral("pseudo-release")}, false, 0);
}
