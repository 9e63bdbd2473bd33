#pragma once

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

// The settings store: a user document over a defaults document, both with the root "settings".
//
// A key is a path of element names separated by "/", each part optionally with an index:
// "name" is entry 0, "name[N]" entry N, "name[*N]" inserts a new entry before entry N when
// writing, "name[]" appends one. Reads fall back to the defaults per list: as soon as the user
// document holds one element of a key's last name (under the parents the key names), the whole
// list is read from the user document.
//
// Every operation is serialised by _mutex; reads are cached until the next change.
class Settings
{
public:
    // What was read since the last change: the value of every key read, and the entries of every
    // list met on the way to one, so that reading a list, or a list of records, walks it once
    // rather than once per entry. Whoever changes a document other than through Settings clears it.
    struct Cache
    {
        void clear();

        struct Lists
        {
            // The document the lists were taken from; a replaced document makes them void.
            QDomDocument document;
            // The child elements of one name, in document order, under the element a key names:
            // keyed by that key in the form "name[index]/name[index]", "/" and the name.
            QHash<QString, QVector<QDomElement>> children;
        };
        QMap<QString, QString> values;
        Lists user;
        Lists defaults;
    };

    inline static QRecursiveMutex _mutex;
    inline static Cache _cache;

    static QDomDocument& settings();
    static QDomDocument& defaultSettings();

    static QString stringValue(QString const& key, int index = 0);
    // True for "true", "yes", "on" and "1", in any case and with blanks around.
    static bool boolValue(QString const& key, int index = 0);
    static int intValue(QString const& key, int index = 0);
    static int count(QString const& key);

    // Writing creates missing elements; an index may name an existing entry or the one just past
    // the end. False when it names anything else or an element cannot be made.
    static bool setValue(QString const& key, QString const& value, int index = 0);
    static bool setValue(QString const& key, char const* value, int index = 0);
    static bool setValue(QString const& key, bool value, int index = 0);
    static bool setValue(QString const& key, int value, int index = 0);
    // A key without a final index removes the whole list, with one only that entry.
    static bool remove(QString const& key);
    static void removeChilds(QString const& key);

    // A deep copy of the user document, and the replacement of the user document by one, for a
    // window that puts back what it found when it is cancelled.
    static QDomDocument copyOfSettings();
    static void replaceSettings(QDomDocument const& document);

    // Replaces the user document by the file's; a file whose root is not "settings" is refused.
    static void load_E(QString const& path);
    // Writes the user document with the application's version on its root. The file is replaced
    // as a whole: a failed save leaves the previous file as it was.
    static void save_E(QString const& path);
    static QString filePath(QSettings::Scope scope = QSettings::UserScope);

    static void parseKeyPart(QString const& part, QString& name, int* index = nullptr, bool* insert = nullptr);
    // The path a key denotes; key indexes count from 0, path positions from 1.
    static QString keyToXPath(QString const& key, bool indexLast);
};
