#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

// Reads translation files into a message table; UiString::createTranslations_E uses it on the
// resource folder ":/translations".
//
// A translation file is an XML document with the root element "text" and entries "t"; each entry
// holds translations "tr" (attribute "l": a locale code such as "eng-US" or "ger-DE"; text: the
// translation) and message ids "id" ("0x" and hexadecimal digits; octal and decimal are read too)
// that all share the entry's translations.
class UiStringTranslations
{
public:
    inline static QString const resourceFolder = QStringLiteral(":/translations");
    inline static QString const fileFilter = QStringLiteral("*.xml");

    UiStringTranslations() = delete;

    // Adds one text per id of every "*.xml" file of the folder to the table, the files in the
    // folder's own order: the text for uiLocale where there is one, otherwise the one for
    // fallbackLocale. An id without a text in either is left out. Throws 0x1f115cf5 when an id
    // that is already in the table gets a text again, the exceptions of the listing and of the
    // XML parser when a file cannot be listed or read; what was added before stays in the table.
    static void addFolder_E(QHash<unsigned int, UiString>& table, QString const& folder,
                            QLocale const& uiLocale, QLocale const& fallbackLocale);
};
