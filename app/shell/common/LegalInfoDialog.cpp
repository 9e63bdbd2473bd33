/*
 * Fills a text dialog with one numbered section of the licence agreement. The constructor reads
 * the agreement for the interface language from the program's resources, has it cut down to
 * section 7 and shows what is left as plain text. The cutting works on a string alone and needs no
 * dialog.
 */
#include "app/shell/common/LegalInfoDialog.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QPlainTextEdit>

LegalInfoDialog::LegalInfoDialog(QWidget* parent, Qt::WindowFlags flags)
    : TextDialog(QString(), parent, flags)
{
    setWindowTitle(UiString(thirdPartyWebsitesId).toString(true));
    try {
        textEdit->setPlainText(readEulaSection_E(7));
    } catch (Exception const&) {
        // No agreement in the language: the dialog stays empty.
    }
}

LegalInfoDialog::~LegalInfoDialog() = default;

QString LegalInfoDialog::eulaSection(QString const& agreement, int section)
{
    QRegularExpression const& headingExpression =
        Static::constant([] { return RegexUtil::createRegex(QStringLiteral("^\\s*(\\d+)\\.")); });
    // Lines before the first numbered heading count as section 0, so an introduction does not get
    // into section 7.
    int current = 0;
    QString result;
    for (QString const& line : agreement.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch const match = headingExpression.match(line);
        if (match.hasMatch()) {
            // "7. Websites" makes 7 the current section and is itself left out; the lines below it
            // are collected until a line starts with another number and a dot.
            current = match.captured(1).toInt();
            continue;
        }
        if (current == section)
            result += line + QLatin1Char('\n');
    }
    return result.trimmed();
}

QString LegalInfoDialog::readEulaSection_E(int section)
{
    QString const code = LocaleUtil::languageToCode(BrindletuneAppSettings::guiLocale().language(), LocaleUtil::Iso639Part1);
    QString const agreement =
        FileStream::readTextFile_E(QStringLiteral(":/licenses/eula/eula-%1.txt").arg(code), TextCodec::utf8);
    return eulaSection(agreement, section);
}
