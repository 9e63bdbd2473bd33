#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QSize>
#include <QtCore/QUrl>

// The about box: the program's icon beside its name, version, web site, notice of rights,
// credits, licence agreement and privacy policy. Web links open in the browser; other links open
// the licence texts of the program's resources.
class AboutDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AboutDialog() override;

    QSize sizeHint() const override;
    // The size hint for a primary screen of the size (an empty size when there is none).
    static QSize sizeHintForScreen(QSize const& screenSize);
    // The rich text of the box for a language code ("en", "de").
    static QString html(QString const& languageCode);
    // The resource path a link that is not a web address names; empty for a web address.
    static QString licensePath(QUrl const& url);

public slots:
    void onAnchorClicked(QUrl const& url);

private:
    static constexpr unsigned int aboutId = 0x75545ab8;
    static constexpr unsigned int versionId = 0x1b7eaecc;
    static constexpr unsigned int copyrightId = 0xd63b9ae5;
    static constexpr unsigned int creditsId = 0x8a7ba585;
    static constexpr unsigned int creditsIntroductionId = 0xdce0ee18;
    static constexpr unsigned int licenseAgreementId = 0x5c3cb2be;
    static constexpr unsigned int governedByLicenseId = 0xf60da346;
    static constexpr unsigned int privacyPolicyId = 0x0b34c7f1;
    static constexpr unsigned int sharesInformationId = 0xf876396a;
    static constexpr unsigned int extraCreditsId = 0x8c99a4e4;
    static constexpr unsigned int extraCreditsThanksId = 0x80b56524;
};
