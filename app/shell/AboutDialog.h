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
};
