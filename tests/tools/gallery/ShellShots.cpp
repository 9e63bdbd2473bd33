// The about box, a licence text opened from it, and the section of the licence agreement on
// other parties' web sites.

#include "tests/tools/gallery/Gallery.h"

#include "app/shell/AboutDialog.h"
#include "app/shell/common/LegalInfoDialog.h"

#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

GALLERY_SHOT(aboutDialog)
{
    QApplication::setApplicationVersion(QStringLiteral("3.4.11"));
    QApplication::setOrganizationDomain(QStringLiteral("https://brindletune.example"));
    AboutDialog dialog;
    camera.shoot(&dialog);
    camera.execHandler = [&](QDialog* license) {
        camera.shoot(license, QStringLiteral("license"));
        return int(QDialog::Accepted);
    };
    dialog.onAnchorClicked(QUrl(QStringLiteral("lgpl/lgpl-3.0.txt")));
}

GALLERY_SHOT(legalInfoDialog)
{
    LegalInfoDialog dialog;
    camera.shoot(&dialog);
}
