/*
 * Puts one plain text into a frameless text area as the dialog's content, hides the cancel button,
 * and sizes the area by the available desktop.
 */
#include "facetkit/dialogs/TextDialog.h"

#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

TextDialog::TextDialog(QString const& text, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    setWindowIcon(StyleIcons::icon("info"));
    cancelButton->hide();
    textEdit = new QPlainTextEdit();
    setDialogWidget(textEdit);
    textEdit->setMinimumSize(textAreaMinimumSize(LayoutUtil::availableGeometry(this).size()));
    textEdit->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    textEdit->viewport()->unsetCursor();
    textEdit->setFrameStyle(0);
    textEdit->setPlainText(text);
}

QSize TextDialog::textAreaMinimumSize(QSize const& available)
{
    // Half of each side, each capped on its own: 1600 x 900 gives 800 x 450, while 3840 x 2160
    // gives 1000 x 750.
    return QSize(qMin(qRound(available.width() / 2.0), 1000), qMin(qRound(available.height() / 2.0), 750));
}
