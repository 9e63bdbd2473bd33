/*
 * Rebuilds the static table UiString::_translations from XML resources, so that texts can be
 * looked up by number. Each "t" entry joins its "id" children to the "tr" child whose "l"
 * attribute equals the language. A problem is added to the returned list and the load goes on. The
 * table is shared by the process, so a call discards what an earlier one loaded.
 */
#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtXml/QDomDocument>

// Fills the translation table from the translation files compiled into the test, in one
// language ("eng-US", "ger-DE"); returns what went wrong: unreadable files, ids given twice.
inline QStringList loadTranslations(QString const& language)
{
    QStringList faults;
    UiString::_translations.clear();
    QDir const folder(QStringLiteral(":/translations"));
    for (QString const& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
            faults << name + QStringLiteral(": not readable");
            continue;
        }
        QDomNodeList const entries = document.documentElement().elementsByTagName(QStringLiteral("t"));
        for (int i = 0; i < entries.size(); ++i) {
            QDomElement const entry = entries.at(i).toElement();
            // Stays empty when the entry has no "tr" for the language; its ids are entered all the
            // same.
            QString text;
            for (QDomElement tr = entry.firstChildElement(QStringLiteral("tr")); !tr.isNull();
                 tr = tr.nextSiblingElement(QStringLiteral("tr"))) {
                if (tr.attribute(QStringLiteral("l")) == language) {
                    text = tr.text();
                    break;
                }
            }
            // An entry may carry several ids, which all get the same text.
            for (QDomElement id = entry.firstChildElement(QStringLiteral("id")); !id.isNull();
                 id = id.nextSiblingElement(QStringLiteral("id"))) {
                unsigned int const number = id.text().toUInt(nullptr, 16);
                // The table spans all the files, so an id repeated in another file is reported
                // too, under the name of the later one.
                if (UiString::_translations.contains(number))
                    faults << name + QStringLiteral(": id %1 given twice").arg(id.text());
                UiString::_translations.insert(number, UiString(text));
            }
        }
    }
    return faults;
}
