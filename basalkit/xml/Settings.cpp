/*
 * Keeps settings in two DOM documents and reads or writes them by key. A read turns the key into
 * steps and walks lists of elements held in the cache, or falls back to an XmlUtil path query when
 * a name is more than a plain element name; the user document is asked first, then the defaults.
 * Writes go to the user document alone. Methods that touch the documents or the cache hold _mutex,
 * and those that change the content behind cached values clear the cache first.
 */
#include "basalkit/xml/Settings.h"

#include "basalkit/io/FileStream.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {

QString rootName()
{
    return QStringLiteral("settings");
}

// An index inside the key wins over the argument: "a/b" with 2 becomes "a/b[2]", while "a/b[5]"
// and "a/b[]" stay as they are. The result also serves as the cache key, so "a/b" and "a/b[0]"
// share one value.
QString withIndex(QString const& key, int index)
{
    if (key.endsWith(QLatin1Char(']')))
        return key;
    return QStringLiteral("%1[%2]").arg(key, QString::number(index));
}

QDomNode rootOf(QDomDocument const& document)
{
    QList<QDomNode> const roots = XmlUtil::query(document, rootName());
    return roots.isEmpty() ? QDomNode() : roots.first();
}

// One part of a key after parsing. The index counts from 0 and is -1 for "name[]", which no reader
// finds.
struct SettingsKeyStep
{
    QString name;
    int index = 0;
};

// Whether the path language reads the name as nothing but the test for elements of that name.
bool isPlainElementName(QString const& name)
{
    // Turns away empty parts, as in "a//b", and names the path language treats specially, such as
    // "*", "@id" or "..".
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (QChar const c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.')
            && c != QLatin1Char(':'))
            return false;
    }
    return true;
}

// The parts of a key whose names are all plain; false for any other key, which is read through
// the path query.
bool plainKeySteps(QString const& key, QVector<SettingsKeyStep>& steps)
{
    QStringList const parts = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    steps.reserve(parts.size());
    for (QString const& part : parts) {
        SettingsKeyStep step;
        // The insert flag is not asked for, so when reading "name[*2]" means the same as
        // "name[2]".
        Settings::parseKeyPart(part, step.name, &step.index);
        // Steps already appended stay in the vector, so it may be used only when the result is
        // true.
        if (!isPlainElementName(step.name))
            return false;
        steps.append(step);
    }
    return true;
}

// The entries of the list a key names in one document: the child elements of the last part's
// name under the element the other parts reach, each part at its index; empty when they reach
// none. This is what the path of the key without its last index reaches, found by a walk over
// each list on the way that the cache keeps.
QVector<QDomElement> const& cachedListOf(Settings::Cache::Lists& lists, QDomDocument const& document,
                                         QVector<SettingsKeyStep> const& steps)
{
    static QVector<QDomElement> const none;
    // The comparison is by identity, so it notices a replaced document but not an edited one.
    // After an edit only Cache::clear keeps stale elements from being returned.
    if (!(lists.document == document)) {
        lists.children.clear();
        lists.document = document;
    }
    QDomElement parent = document.documentElement();
    if (parent.isNull() || parent.tagName() != rootName())
        return none;
    QString key;
    // The steps must not be empty. plainKeySteps sees to that: even an empty key splits into one
    // part, and an empty name is not plain.
    for (int i = 0;; ++i) {
        SettingsKeyStep const& step = steps.at(i);
        // For "a[1]/b" the key grows from "/a" to "/a[1]" to "/a[1]/b". The list is looked up
        // before its index is added, so all entries of one list share it.
        key += QLatin1Char('/') + step.name;
        auto found = lists.children.find(key);
        if (found == lists.children.end()) {
            QVector<QDomElement> children;
            for (QDomElement child = parent.firstChildElement(step.name); !child.isNull();
                 child = child.nextSiblingElement(step.name))
                children.append(child);
            found = lists.children.insert(key, children);
        }
        // The last index is left unread, as the caller picks the entry. The reference points into
        // the cache, so it must be used before the lists are cleared.
        if (i == steps.size() - 1)
            return found.value();
        if (step.index < 0 || step.index >= found.value().size())
            return none;
        parent = found.value().at(step.index);
        key += QLatin1Char('[') + QString::number(step.index) + QLatin1Char(']');
    }
}

// The value of an element as the path "text()" gives it: its first text node, untrimmed.
QString firstTextNodeValue(QDomElement const& element)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText())
            return child.nodeValue();
    }
    return QString();
}

} // namespace

// Besides the lists this lets go of the document handles, which would otherwise keep a replaced
// document alive.
void Settings::Cache::clear()
{
    values.clear();
    user = Lists();
    defaults = Lists();
}

// Returned by reference, so that replaceSettings and load_E can put a whole new document in its
// place.
QDomDocument& Settings::settings()
{
    return Static::variable([] { return XmlUtil::createDocument(rootName(), QStringLiteral("1.0"), QStringLiteral("UTF-8")); });
}

QDomDocument& Settings::defaultSettings()
{
    return Static::variable([] { return XmlUtil::createDocument(rootName(), QStringLiteral("1.0"), QStringLiteral("UTF-8")); });
}

QString Settings::stringValue(QString const& key, int index)
{
    QMutexLocker locker(&_mutex);
    QString const cacheKey = withIndex(key, index);
    auto const cached = _cache.values.constFind(cacheKey);
    // A key without a value is cached too, as a null string, so asking again does not repeat the
    // search.
    if (cached != _cache.values.constEnd())
        return cached.value();

    QString value;
    QVector<SettingsKeyStep> steps;
    if (plainKeySteps(cacheKey, steps)) {
        QVector<QDomElement> const* entries = &cachedListOf(_cache.user, settings(), steps);
        // The choice falls on the list and not on the entry: if the user document has two entries
        // and entry 5 is asked for, the result is null even where the defaults have one.
        if (entries->isEmpty())
            entries = &cachedListOf(_cache.defaults, defaultSettings(), steps);
        int const entry = steps.last().index;
        if (entry >= 0 && entry < entries->size())
            value = firstTextNodeValue(entries->at(entry));
    } else {
        // The query leaves the last index out to make the same choice per list as the plain path
        // above.
        QDomDocument const& source =
            XmlUtil::query(settings(), keyToXPath(cacheKey, false)).isEmpty() ? defaultSettings() : settings();
        value = XmlUtil::querySingleText(source, keyToXPath(cacheKey, true) + QStringLiteral("/text()"));
    }
    _cache.values.insert(cacheKey, value);
    return value;
}

// A missing value arrives as a null string and so reads as false.
bool Settings::boolValue(QString const& key, int index)
{
    QString const text = stringValue(key, index).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on")
           || text == QLatin1String("1");
}

int Settings::intValue(QString const& key, int index)
{
    // Gives 0 for a missing value and for text that is not a decimal integer.
    return stringValue(key, index).toInt(nullptr, 10);
}

// An index on the last part is ignored: "a/b[3]" counts every b under the first a.
int Settings::count(QString const& key)
{
    QMutexLocker locker(&_mutex);
    QVector<SettingsKeyStep> steps;
    if (plainKeySteps(key, steps)) {
        int const n = cachedListOf(_cache.user, settings(), steps).size();
        return n > 0 ? n : cachedListOf(_cache.defaults, defaultSettings(), steps).size();
    }
    QString const path = keyToXPath(key, false);
    int n = XmlUtil::query(settings(), path).size();
    if (n == 0)
        n = XmlUtil::query(defaultSettings(), path).size();
    return n;
}

bool Settings::setValue(QString const& key, QString const& value, int index)
{
    QMutexLocker locker(&_mutex);
    // Cleared before the first edit, because a call that returns false may already have made
    // elements for earlier parts of the key.
    _cache.clear();

    QDomDocument& document = settings();
    QDomNode current = rootOf(document);
    if (current.isNull())
        return false;

    try {
        for (QString const& part : withIndex(key, index).split(QLatin1Char('/'), Qt::KeepEmptyParts)) {
            QString name;
            int n = 0;
            bool insert = false;
            parseKeyPart(part, name, &n, &insert);
            // Entries are looked up under the element reached so far, so each index counts within
            // one parent.
            QList<QDomNode> const entries = XmlUtil::query(current, name);
            int const count = entries.size();
            // With two entries, "name[]", "name[2]" and "name[*2]" all add a third at the end. For
            // a missing element the count is 0, so plain "name" creates it; that is how whole
            // paths come into being.
            if (n == -1 || n == count) {
                current = XmlUtil::addChildElement_E(current, name);
            } else if (n < -1 || n > count) {
                return false;
            } else if (!insert) {
                current = entries[n];
            } else {
                QDomElement element = document.createElement(name);
                if (element.isNull())
                    throw Exception(0xd47538df, {name});
                // The entry at n and those after it move up by one index.
                current.insertBefore(element, entries[n]);
                current = element;
            }
        }
    } catch (Exception const&) {
        return false;
    }

    QDomNode child = current.firstChild();
    while (!child.isNull()) {
        // Fetched before the removal, since a removed node no longer has siblings. Only text is
        // taken out, so child elements survive a new value.
        QDomNode next = child.nextSibling();
        if (child.isText())
            current.removeChild(child);
        child = next;
    }
    // An empty value is stored as an element without text, which still counts as an entry and
    // hides the defaults.
    if (!value.isEmpty())
        current.appendChild(document.createTextNode(value));
    return true;
}

// Without this overload a string literal would go to the bool one, because C++ prefers the
// built-in conversion from pointer to bool over constructing a QString.
bool Settings::setValue(QString const& key, char const* value, int index)
{
    return setValue(key, QString::fromUtf8(value), index);
}

bool Settings::setValue(QString const& key, bool value, int index)
{
    return setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"), index);
}

bool Settings::setValue(QString const& key, int value, int index)
{
    return setValue(key, QString::number(value, 10), index);
}

bool Settings::remove(QString const& key)
{
    QMutexLocker locker(&_mutex);
    _cache.clear();
    bool removed = true;
    // The matches are collected before the first removal, so indexes do not shift meanwhile. When
    // nothing matches, the result is still true.
    for (QDomNode node : XmlUtil::query(settings(), keyToXPath(key, key.endsWith(QLatin1Char(']'))))) {
        if (node.parentNode().removeChild(node).isNull())
            removed = false;
    }
    return removed;
}

// Empties one element and keeps it with its attributes; a key without a final index means entry 0.
void Settings::removeChilds(QString const& key)
{
    QMutexLocker locker(&_mutex);
    _cache.clear();
    QList<QDomNode> const found = XmlUtil::query(settings(), keyToXPath(key, true));
    if (found.isEmpty())
        return;
    QDomNode node = found.first();
    while (!node.lastChild().isNull())
        node.removeChild(node.lastChild());
}

QDomDocument Settings::copyOfSettings()
{
    QMutexLocker locker(&_mutex);
    // Copying a QDomDocument only shares its nodes, so the deep clone is what keeps later writes
    // out of the caller's copy.
    return settings().cloneNode(true).toDocument();
}

void Settings::replaceSettings(QDomDocument const& document)
{
    QMutexLocker locker(&_mutex);
    _cache.clear();
    // Cloned again, so that the caller's document and the live one do not share nodes.
    settings() = document.cloneNode(true).toDocument();
}

void Settings::load_E(QString const& path)
{
    QMutexLocker locker(&_mutex);
    _cache.clear();
    QDomDocument document = XmlUtil::createDocumentFromFile_E(path);
    // Another kind of document would take every later write and be saved over the settings.
    QDomElement const root = document.documentElement();
    if (root.isNull() || root.nodeName() != rootName())
        throw Exception(0x13bc2fe8, {QDir::toNativeSeparators(path), root.nodeName()});
    // Assigned only after parsing and the root check have passed, so a refused file leaves the
    // current settings in place.
    settings() = document;
}

void Settings::save_E(QString const& path)
{
    QMutexLocker locker(&_mutex);
    QDomNode const root = rootOf(settings());
    // The version goes onto the live document and not onto a copy. Cached values come from element
    // text, so they stay valid.
    if (!root.isNull())
        root.toElement().setAttribute(QStringLiteral("version"), QCoreApplication::applicationVersion());
    FileStream::writeFile_E(path, XmlUtil::writeDocumentToByteArray(settings(), false));
}

// The scope is not looked at; each one gives the same path.
QString Settings::filePath(QSettings::Scope)
{
    return FileSystem::joinPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                QStringLiteral("config/settings.xml"));
}

// "item[2]" gives index 2, "item[*2]" gives 2 with insert, and "item[]" gives -1 with insert.
// Without brackets the index is 0, and so it is for an inner text that is no number. A "[" without
// a closing "]" at the end stays part of the name.
void Settings::parseKeyPart(QString const& part, QString& name, int* index, bool* insert)
{
    int n = 0;
    bool inserting = false;
    int const open = part.indexOf(QLatin1Char('['));
    if (open >= 0 && part.endsWith(QLatin1Char(']'))) {
        name = part.left(open);
        QString const inner = part.mid(open + 1, part.size() - open - 2);
        if (inner.isEmpty()) {
            n = -1;
            inserting = true;
        } else if (inner.startsWith(QLatin1Char('*'))) {
            n = inner.mid(1).toInt(nullptr, 10);
            inserting = true;
        } else {
            n = inner.toInt(nullptr, 10);
        }
    } else {
        name = part;
    }
    if (index)
        *index = n;
    if (insert)
        *insert = inserting;
}

// "a[2]/b" becomes "settings/a[3]/b[1]" with indexLast and "settings/a[3]/b" without, which
// selects the whole list. "b[]" has index -1 and so becomes "b[0]", a position that matches
// nothing.
QString Settings::keyToXPath(QString const& key, bool indexLast)
{
    QString path = rootName();
    QStringList const parts = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        QString name;
        int index = 0;
        parseKeyPart(parts[i], name, &index);
        path += QLatin1Char('/');
        if (i == parts.size() - 1 && !indexLast)
            path += name;
        else
            path += QStringLiteral("%1[%2]").arg(name, QString::number(index + 1));
    }
    return path;
}
