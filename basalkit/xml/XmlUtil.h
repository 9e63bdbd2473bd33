#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QString>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>
#include <QtXml/QDomNode>

// Documents over Qt's DOM: creating, parsing, writing, and a small path language.
//
// The path language looks like XPath but is its own:
// - a step tests the context nodes themselves; only "/" moves to the children, so "/x" applied to
//   a root element x names that root, and "a/b" applied to a document reaches its root a first;
// - attributes count as children: "/" and "//" reach them, "node()" matches them;
// - after "//" the predicates apply to the whole expanded list of each context node;
// - predicates: a position counted from 1, "first()", "last()", "@name", and one comparison
//   ("!=", "<=", ">=", "=", "<", ">") between numbers, quoted literals, "count(path)" or paths;
// - anything it does not know reaches nothing: evaluation never fails.
class XmlUtil
{
public:
    enum Operator { NoOperator = 0, Equal = 1, NotEqual = 2, Less = 3, LessOrEqual = 4, Greater = 5, GreaterOrEqual = 6 };

    // Serialises all parsing of the process.
    inline static QRecursiveMutex _mutex;

    // The deepest nesting of elements a document may have, its root element counting as level 1.
    // Every document the program reads is far shallower; a deeper one is refused while it is read,
    // before its deep part is built, so that nothing that walks a tree by recursion (the DOM's own
    // destructor and text functions among them) ever meets one.
    static constexpr int maxDepth = 256;
    // The details of a parse failure: a document nested deeper than maxDepth, and a document whose
    // entities expand beyond their bound.
    inline static unsigned int const tooDeepId = 0x8f261ece;
    inline static unsigned int const entitiesTooLongId = 0x4a968649;

    // A new document: an XML declaration when version or encoding is given, and an empty root.
    static QDomDocument createDocument(QString const& rootName, QString const& version, QString const& encoding);
    static QDomDocument createDocumentFromByteArray_E(QByteArray const& bytes);
    // Also takes resource paths such as ":/settings/defaults.xml".
    static QDomDocument createDocumentFromFile_E(QString const& path);
    // UTF-8 bytes; the declaration's encoding is rewritten to UTF-8. Indented output uses one tab
    // per level.
    static QByteArray writeDocumentToByteArray(QDomDocument const& document, bool compact);

    static QDomElement addChildElement_E(QDomNode& parent, QString const& name);
    static QDomElement addTextChildElement_E(QDomNode& parent, QString const& name, QString const& text);

    static QString nodeText(QDomNode const& node);
    // The attributes of the node, then its child nodes.
    static QList<QDomNode> childNodes(QDomNode const& node);
    // Appends the node and everything below it, attributes before child nodes.
    static void expandNode(QList<QDomNode>& list, QDomNode const& node);
    // The list without repeated nodes, first occurrences kept in order.
    static QList<QDomNode> collapseNodes(QList<QDomNode> const& list);

    static QList<QDomNode> query(QDomNode const& node, QString const& path);
    static void query(QList<QDomNode>& result, QList<QDomNode> const& context, QString const& path);
    static QList<QString> queryText(QDomNode const& node, QString const& path);
    static QString querySingleText(QDomNode const& node, QString const& path);
    // The values of one side of a comparison in a predicate.
    static QList<QString> evalValue(QDomNode const& node, QString const& operand);
};
