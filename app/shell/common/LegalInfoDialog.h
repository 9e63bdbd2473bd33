#pragma once

#include "facetkit/dialogs/TextDialog.h"

// The section of the licence agreement on the web sites of other parties from which the program
// can download album covers, in the user-interface language.
class LegalInfoDialog : public TextDialog
{
    Q_OBJECT

public:
    // The link target that opens the dialog.
    inline static QString const linkId = QStringLiteral("dialogs://legalInfo");

    explicit LegalInfoDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LegalInfoDialog() override;

    // The text of one numbered section of the licence agreement of the user-interface language,
    // without its heading lines.
    static QString readEulaSection_E(int section);
    // The same of an agreement's text.
    static QString eulaSection(QString const& agreement, int section);

private:
    static constexpr unsigned int thirdPartyWebsitesId = 0xdca18f95;
};
