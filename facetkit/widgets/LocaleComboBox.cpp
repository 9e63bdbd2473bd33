/*
 * Gathers the locales in a map from shown text to BCP 47 name, then passes the map to the base
 * class.
 */
#include "facetkit/widgets/LocaleComboBox.h"

#include "basalkit/text/LocaleUtil.h"

#include <QtCore/QLocale>

LocaleComboBox::LocaleComboBox(QWidget* parent)
    : ValidatedInputComboBox(parent)
{
    setMinimumContentsLength(25);
    QMap<QString, QVariant> entries;
    for (QLocale const& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
        QString const english = LocaleUtil::englishDescription(locale);
        QString const native = LocaleUtil::nativeDescription(locale);
        // English "German" with native "Deutsch" gives "German / Deutsch"; an equal or empty
        // native text leaves the English one alone. Locales with the same text share one entry,
        // the last.
        QString const text = english == native || native.isEmpty() ? english
                                                                   : QStringLiteral("%1 / %2").arg(english, native);
        if (!text.isEmpty())
            entries.insert(text, locale.bcp47Name());
    }
    addItemsSorted(entries);
}
