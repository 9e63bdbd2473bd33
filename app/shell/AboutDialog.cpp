/*
 * Builds the about box around a text browser that shows one rich text page. The constructor sets
 * up the browser and fills it with html() for the interface language. A click on a link goes to
 * onAnchorClicked, where licensePath decides between the web browser and a text from the
 * resources, shown in a dialog of its own. The links that html() writes and the paths that
 * licensePath builds have to fit together.
 */
#include "app/shell/AboutDialog.h"

#include "app/shell/BrindletuneApp.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/TextCodec.h"
#include "facetkit/dialogs/TextDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <cmath>
#include <memory>

namespace {

QString aboutText(unsigned int id)
{
    return UiString(id).toString(true);
}

QString heading(unsigned int id)
{
    return QStringLiteral("<h1 style='margin-top: 40px;'>%1</h1>").arg(aboutText(id));
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    setWindowIcon(IconProvider::icon("info"));
    setWindowTitle(UiString(aboutId).arg(QCoreApplication::applicationName()).toString(true));
    // The box edits nothing, so there is nothing to cancel.
    cancelButton->hide();

    auto* layout = new QHBoxLayout;
    layout->addSpacing(32);
    layout->addWidget(LayoutUtil::iconLabel(QApplication::windowIcon(), 256, this), 0, Qt::AlignTop);
    layout->addSpacing(32);

    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("aboutText"));
    browser->setMinimumWidth(500);
    // Links can be used by mouse and keyboard, but the text cannot be selected or edited.
    browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Drops the text cursor shape that a text widget sets on its viewport, which would suggest
    // selectable text.
    browser->viewport()->unsetCursor();
    browser->setFrameShape(QFrame::NoFrame);
    // Paints the browser's background in the window colour; together with the missing frame this
    // makes the text look like part of the dialog.
    QPalette palette = browser->palette();
    palette.setColor(QPalette::All, QPalette::Base, palette.color(QPalette::Window));
    browser->setPalette(palette);
    // Without this the browser would follow a link itself and replace the about text. The signal
    // anchorClicked is still sent.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &AboutDialog::onAnchorClicked);
    layout->addWidget(browser);
    setDialogLayout(layout);

    // The same code picks the credits, the licence agreement and the privacy policy, so a new
    // interface language needs all three texts under its code.
    QString const code = LocaleUtil::languageToCode(BrindletuneApp::guiLocale().language(), LocaleUtil::Iso639Part1);
    // setText works out the format by itself; the string starts with a tag and is therefore taken
    // as rich text.
    browser->setText(html(code));
}

AboutDialog::~AboutDialog() = default;

// Joins the page from top to bottom; the code goes into resource names only, while the translated
// texts come from UiString.
QString AboutDialog::html(QString const& code)
{
    QString html;
    // The program's name stands at three times the application font, 27 pt for a font of 9 pt.
    html += QStringLiteral("<p align='center' style='font-size: %1pt; font-weight: bold;'>%2</p>")
                .arg(3 * QApplication::font().pointSize())
                .arg(QCoreApplication::applicationName());
    QString const website = QCoreApplication::organizationDomain();
    html += QStringLiteral("<h2 align='center' style='font-weight: normal;'>%1 %2<br/><a href='%3'>%4</a></h2>")
                .arg(aboutText(versionId), QCoreApplication::applicationVersion(), website, website);
    html += QStringLiteral("<p align='center'>%1</p>")
                .arg(UiString(copyrightId).arg(BrindletuneApp::compileTimeYear()).toString(true));
    html += heading(creditsId);
    html += QStringLiteral("<p>%1</p>").arg(aboutText(creditsIntroductionId));
    try {
        // The credits go in unescaped, so markup in them takes effect and a literal "<" has to be
        // written as an entity.
        html += FileStream::readTextFile_E(QStringLiteral(":/translations/credits-%1.txt").arg(code), TextCodec::utf8);
    } catch (Exception const&) {
        // No credits for the language: the heading and the introduction stand alone.
    }
    html += heading(licenseAgreementId);
    // The link is built first and then put into the translated sentence, which decides where it
    // stands. For "de" the target is "eula/eula-de.txt", which licensePath turns into
    // ":/licenses/eula/eula-de.txt".
    html += QStringLiteral("<p>%1</p>")
                .arg(UiString(governedByLicenseId)
                         .arg(QStringLiteral("<a href='eula/eula-%1.txt'>%2</a>")
                                  .arg(code, aboutText(licenseAgreementId)))
                         .toString(true));
    html += heading(privacyPolicyId);
    html += QStringLiteral("<p>%1</p>")
                .arg(UiString(sharesInformationId)
                         .arg(QStringLiteral("<a href='privacy-policy/privacy-policy-%1.txt'>%2</a>")
                                  .arg(code, aboutText(privacyPolicyId)))
                         .toString(true));
    html += heading(extraCreditsId);
    html += QStringLiteral("<p>%1</p>").arg(aboutText(extraCreditsThanksId));
    return html;
}

// Takes half the screen in each direction, held between 320x240 and 1920x1080. A screen of
// 2560x1440 gives 1280x720; one of 7680x4320 would give 3840x2160 and is cut to 1920x1080.
QSize AboutDialog::sizeHintForScreen(QSize const& screenSize)
{
    // True as soon as one side is zero or negative, which includes the default QSize of -1x-1 that
    // sizeHint passes when there is no screen.
    if (screenSize.isEmpty())
        return QSize(320, 240);
    int const width = int(std::lround(screenSize.width() * 0.5));
    int const height = int(std::lround(screenSize.height() * 0.5));
    return QSize(qBound(320, width, 1920), qBound(240, height, 1080));
}

QSize AboutDialog::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    return sizeHintForScreen(screen ? screen->geometry().size() : QSize());
}

// Only http and https count as web addresses. A link with another scheme or with none is taken as
// a resource, by its path alone, without query or fragment.
QString AboutDialog::licensePath(QUrl const& url)
{
    QString const scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QString();
    // Resource names are plain text, so percent escapes are decoded: "a%20b.txt" becomes "a
    // b.txt".
    return QStringLiteral(":/licenses/") + url.path(QUrl::FullyDecoded);
}

void AboutDialog::onAnchorClicked(QUrl const& url)
{
    QString path = licensePath(url);
    if (path.isEmpty()) {
        QDesktopServices::openUrl(url);
        return;
    }
    try {
        // Read before the dialog is made, so that a missing text leaves by the exception and no
        // empty window appears.
        QString const license = FileStream::readTextFile_E(path, TextCodec::utf8);
        // The dialog has this box as its parent, but the pointer destroys it on leaving the block,
        // and a destroyed child is removed from its parent. The call to exec therefore has to be
        // finished with the dialog when it returns.
        std::unique_ptr<TextDialog> dialog(new TextDialog(license, this));
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
            path.chop(1);
        // Only the last suffix is cut off, so ":/licenses/eula/eula-de.txt" gives the title
        // "eula-de".
        dialog->setWindowTitle(QFileInfo(path).completeBaseName());
        IUserPrompt::instance()->exec(dialog.get());
    } catch (Exception const&) {
        // A link to a licence text that is not there does nothing.
    }
}
