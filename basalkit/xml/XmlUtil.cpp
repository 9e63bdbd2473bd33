/*
 * Reads XML into a DOM, writes it back as UTF-8 and finds nodes with a small path language
 * modelled on XPath. Reading feeds stream tokens to a builder that keeps a stack of open nodes and
 * stops at limits on depth and entity expansion. A query passes a list of context nodes and the
 * unread rest of the path through steps that call each other until the path is empty; predicates
 * start new queries for their operands. Duplicate nodes are dropped at the end, by node identity.
 */
#include "basalkit/xml/XmlUtil.h"

#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QMutexLocker>
#include <QtCore/QSet>
#include <QtCore/QStringView>
#include <QtCore/QTextCodec>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomImplementation>
#include <QtXml/QDomNamedNodeMap>

#include <deque>
#include <unordered_map>
#include <vector>

namespace {

// The identity of a DOM node: the address of the node it refers to. QDomNode offers equality but
// no hash, so the protected handle is read through a member pointer taken in a derived class.
struct NodeIdentity : QDomNode
{
    static void const* of(QDomNode const& node)
    {
        // Naming the member through the derived class is what access control allows; the resulting
        // pointer has the type of a QDomNode member and so works on any node.
        return node.*(&NodeIdentity::impl);
    }
};

// Just the four characters XML itself calls white space: a no-break space is content. Empty text
// counts as blank.
bool isXmlBlank(QString const& text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

// Builds a document from the tokens of a stream reader.
//
// Element and attribute names repeat all through a document, so each distinct name is made once
// and shared by every node that carries it. Text that is only white space is kept where it is all
// an element holds (a value of blanks); where the element also holds markup it is layout, and
// dropped. Nothing outside the document is ever read: an entity the reader does not resolve (an
// external one) stays a reference without content. The entities a document declares may not
// expand it beyond maxEntityText characters, or its own size where that is larger; the reader
// itself only bounds each reference on its own. An element below XmlUtil::maxDepth levels ends
// the reading at its start tag, so a deep document costs no more than its first levels.
class DomStreamBuilder
{
public:
    static constexpr qint64 maxEntityText = qint64(1) << 20;

    explicit DomStreamBuilder(QByteArray const& bytes) : bytes(bytes), reader(bytes)
    {
        // Names stay as written, prefix included, and a prefix without a declaration is no error.
        reader.setNamespaceProcessing(false);
    }

    bool build(QDomDocument& result)
    {
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                // Only remembered here, because the document cannot be made before it is known
                // whether a document type follows.
                declaration = declarationData();
                break;
            case QXmlStreamReader::DTD:
                start(true);
                // Done at the declaration, before the content that could refer to the entities is
                // read.
                checkEntityExpansion();
                break;
            case QXmlStreamReader::StartElement:
                start(false);
                // The open nodes are the document and the elements around this one.
                if (open.size() > std::size_t(XmlUtil::maxDepth)) {
                    // The stack holds the document too, so an element at level k sees k open nodes
                    // and the first one refused is at level maxDepth + 1. Raising the error makes
                    // atEnd true, which ends the loop.
                    reader.raiseError(UiString::message(XmlUtil::tooDeepId, {XmlUtil::maxDepth}));
                    break;
                }
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                // Outside the root element only white space can stand, and it is layout.
                if (open.size() > 1)
                    characters();
                break;
            case QXmlStreamReader::Comment:
                // A comment or instruction may stand before the root element, so it can be the
                // node that brings the document into being.
                start(false);
                appendMarkup(document.createComment(reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                start(false);
                appendMarkup(document.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                                  reader.processingInstructionData().toString()));
                break;
            case QXmlStreamReader::EntityReference:
                start(false);
                appendMarkup(document.createEntityReference(reader.name().toString()));
                break;
            default:
                break;
            }
        }
        if (reader.hasError())
            return false;
        // Set only on success; after an error the caller's document is untouched and the reader
        // still has the message and position.
        result = document;
        return true;
    }

    QString errorString() const { return reader.errorString(); }
    int lineNumber() const { return int(reader.lineNumber()); }
    int columnNumber() const { return int(reader.columnNumber()); }

private:
    // A node whose end has not been read. lastText is the text node that further characters
    // extend, and is null when they must start a new one. The two flags tell endElement whether
    // blank text can be layout; CDATA sets neither.
    struct OpenNode
    {
        QDomNode node;
        QDomText lastText;
        bool hasMarkup = false;
        bool hasText = false;
    };

    struct NameHash
    {
        std::size_t operator()(QStringView view) const { return qHash(view); }
    };

    // The XML declaration as a processing instruction, in the form the document writer rewrites.
    QString declarationData() const
    {
        // Null stands for a document without a declaration, which start tests for.
        if (reader.documentVersion().isEmpty())
            return QString();
        QString data = QLatin1String("version='") + reader.documentVersion() + QLatin1Char('\'');
        if (!reader.documentEncoding().isEmpty())
            data += QLatin1String(" encoding='") + reader.documentEncoding() + QLatin1Char('\'');
        if (reader.isStandaloneDocument())
            data += QLatin1String(" standalone='yes'");
        return data;
    }

    // The document is made at its first node, with its document type when that comes first.
    void start(bool withType)
    {
        if (!open.empty())
            return;
        if (withType) {
            document = QDomDocument(QDomImplementation().createDocumentType(
                reader.dtdName().toString(), reader.dtdPublicId().toString(), reader.dtdSystemId().toString()));
        } else {
            // Made with a name, the document has its node at once, before its first child.
            document = QDomDocument(QString());
        }
        // The document stays at the bottom of the stack for the whole reading, since end tags pop
        // only elements. It must be pushed before the declaration is added, as appendMarkup works
        // on the top of the stack.
        open.push_back(OpenNode{document, QDomText(), false, false});
        if (!declaration.isNull())
            appendMarkup(document.createProcessingInstruction(QStringLiteral("xml"), declaration));
    }

    // The one string of the text in the store, made on its first occurrence.
    static QString const& shared(QStringRef const& text, std::deque<QString>& store,
                                 std::unordered_map<QStringView, QString const*, NameHash>& index)
    {
        auto const found = index.find(QStringView(text));
        if (found != index.end())
            return *found->second;
        // The index keeps views of and pointers to the stored strings. A deque leaves its elements
        // in place when it grows at the end; in a vector they could move and the index would
        // dangle.
        store.push_back(text.toString());
        QString const& stored = store.back();
        index.emplace(QStringView(stored), &stored);
        return stored;
    }

    QString const& sharedName(QStringRef const& name) { return shared(name, nameStore, names); }

    // Short values (flags, counts, codes) repeat as names do and are shared the same way, up to a
    // bound; longer ones are made for each attribute.
    QString attributeValue(QStringRef const& value)
    {
        // Once the store is full, values already in it are still shared and only new ones are made
        // separately. This bounds the memory for a document whose short values all differ.
        if (value.size() > maxSharedValueSize || (values.size() >= maxSharedValues && !values.count(QStringView(value))))
            return value.toString();
        return shared(value, valueStore, values);
    }

    void appendMarkup(QDomNode const& node)
    {
        OpenNode& parent = open.back();
        parent.node.appendChild(node);
        parent.hasMarkup = true;
        // Text after the markup is a node of its own: "a<b/>c" gives two text nodes around the
        // element.
        parent.lastText = QDomText();
    }

    void startElement()
    {
        QDomElement element = document.createElement(sharedName(reader.qualifiedName()));
        QXmlStreamAttributes const attributes = reader.attributes();
        for (QXmlStreamAttribute const& attribute : attributes) {
            // Defaults the document type declares are not part of the element as written.
            if (!attribute.isDefault())
                element.setAttribute(sharedName(attribute.qualifiedName()), attributeValue(attribute.value()));
        }
        // Attached before it is pushed, since appendMarkup takes the top of the stack as the
        // parent.
        appendMarkup(element);
        open.push_back(OpenNode{element, QDomText(), false, false});
    }

    void endElement()
    {
        OpenNode const& closed = open.back();
        // Decided only at the end tag, because markup can follow blanks already stored. An element
        // with line breaks around a child loses them, while one that holds two blanks and nothing
        // else keeps its value.
        if (closed.hasMarkup && closed.hasText) {
            QDomNode node = closed.node;
            QDomNode child = node.firstChild();
            while (!child.isNull()) {
                // Taken before the removal, which cuts the child off from its siblings.
                QDomNode const next = child.nextSibling();
                if (child.isText() && !child.isCDATASection() && isXmlBlank(child.nodeValue()))
                    node.removeChild(child);
                child = next;
            }
        }
        // The reference taken above ends with this pop.
        open.pop_back();
    }

    void characters()
    {
        OpenNode& parent = open.back();
        if (reader.isCDATA()) {
            parent.node.appendChild(document.createCDATASection(reader.text().toString()));
            // Text after a CDATA section must not be joined to the text before it, or the order
            // would change.
            parent.lastText = QDomText();
            return;
        }
        if (!parent.lastText.isNull()) {
            // The reader may hand over one text in several tokens. Joining them keeps it a single
            // node, which Settings relies on when it takes the first text node as the value.
            parent.lastText.appendData(reader.text().toString());
            return;
        }
        parent.lastText = document.createTextNode(reader.text().toString());
        parent.node.appendChild(parent.lastText);
        parent.hasText = true;
    }

    // What an entity stands for once every entity in its value is expanded: its length in
    // characters (-1 for an expansion that never ends) and how many entities deep it goes.
    struct Expansion
    {
        qint64 length = -1;
        int depth = 0;
    };

    // Goes no deeper than XmlUtil::maxDepth entities below the first (the result's depth then
    // tells so), so that a long chain of entities, each standing for the next, is measured
    // without a recursion as deep as the chain.
    static Expansion expansion(QString const& name, QHash<QString, QString> const& values,
                               QHash<QString, Expansion>& known, int level)
    {
        // Each entity is measured once and then looked up, so many references to one entity cost
        // no more than a single walk over its value.
        auto const found = known.constFind(name);
        if (found != known.constEnd())
            return found.value();
        if (level > XmlUtil::maxDepth)
            return Expansion{0, XmlUtil::maxDepth + 1};
        // While it is measured, a reference back to it never ends.
        known.insert(name, Expansion{-1, 0});
        QString const value = values.value(name);
        // Starts from the value as written; the loop then swaps the length of each reference for
        // that of its expansion.
        Expansion result{value.size(), 1};
        for (int at = 0; at < value.size(); ++at) {
            // Parameter entities, written with "%", can multiply text just as general ones do.
            if (value.at(at) != QLatin1Char('&') && value.at(at) != QLatin1Char('%'))
                continue;
            int const end = value.indexOf(QLatin1Char(';'), at + 1);
            if (end < 0)
                break;
            QString const inner = value.mid(at + 1, end - at - 1);
            // Character references and undeclared names keep their written length: "&#65;" counts
            // five characters, which is no less than the one it yields.
            if (values.contains(inner)) {
                Expansion const part = expansion(inner, values, known, level + 1);
                // Held at one above the limit, which is enough for the caller to see that it was
                // passed.
                result.depth = qMax(result.depth, qMin(part.depth + 1, XmlUtil::maxDepth + 1));
                if (part.length < 0 || result.depth > XmlUtil::maxDepth) {
                    result.length = part.length < 0 ? -1 : result.length;
                    break;
                }
                // In "x&b;y" with b of 10 characters the result is 5 + 10 - 3 = 12. The cap keeps
                // the sum small when entities that double each other would pass 64 bits, and still
                // lies above maxEntityText.
                result.length = qMin(result.length + part.length - (end - at + 1), maxEntityText + 1);
            }
            at = end;
        }
        // Replaces the mark of an endless entity set above by the real measure.
        known.insert(name, result);
        return result;
    }

    // Whether a reference can be counted by the ampersand bytes of the document: so in encodings
    // that write ASCII as itself and in UTF-16 and UTF-32.
    bool ampersandsCountReferences() const
    {
        QString const encoding = reader.documentEncoding().toString().toLower();
        // Without a declared encoding XML data is UTF-8 or UTF-16, and both contain the ampersand
        // byte once per ampersand.
        if (encoding.isEmpty() || encoding.startsWith(QLatin1String("utf")))
            return true;
        QTextCodec const* const codec = QTextCodec::codecForName(encoding.toLatin1());
        // An encoding that is unknown or writes these characters differently gets false, so the
        // caller keeps its higher estimate instead of a count that might be too low.
        return codec && codec->fromUnicode(QStringLiteral("&;")) == "&;";
    }

    void checkEntityExpansion()
    {
        QXmlStreamEntityDeclarations const declarations = reader.entityDeclarations();
        QHash<QString, QString> values;
        for (QXmlStreamEntityDeclaration const& declaration : declarations)
            values.insert(declaration.name().toString(), declaration.value().toString());
        QHash<QString, Expansion> known;
        qint64 longest = 0;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            Expansion const measured = expansion(it.key(), values, known, 1);
            if (measured.depth > XmlUtil::maxDepth) {
                reader.raiseError(UiString::message(XmlUtil::tooDeepId, {XmlUtil::maxDepth}));
                return;
            }
            // An endless entity is given a length just past the limit, so one possible reference
            // to it is enough to refuse the document.
            longest = measured.length < 0 ? maxEntityText + 1 : qMax(longest, measured.length);
        }
        // No entities, or only empty ones, so nothing can grow.
        if (longest == 0)
            return;
        // Each reference takes at least three characters of the document, and each character a byte.
        qint64 references = bytes.size() / 3;
        qint64 const allowed = qMax<qint64>(maxEntityText, bytes.size());
        if (references * longest > allowed && ampersandsCountReferences())
            references = bytes.count('&');
        if (references * longest > allowed)
            reader.raiseError(UiString::message(XmlUtil::entitiesTooLongId, {allowed}));
    }

    QByteArray const bytes;
    QXmlStreamReader reader;
    QDomDocument document;
    QString declaration;
    std::vector<OpenNode> open;
    std::deque<QString> nameStore;
    std::unordered_map<QStringView, QString const*, NameHash> names;
    static constexpr int maxSharedValueSize = 8;
    static constexpr std::size_t maxSharedValues = 4096;
    std::deque<QString> valueStore;
    std::unordered_map<QStringView, QString const*, NameHash> values;
};

// A text of one character passes both tests, so whoever strips the two ends must look at the size.
bool startsAndEndsWith(QString const& text, QChar c)
{
    return text.startsWith(c) && text.endsWith(c);
}

// An attribute matches only a test that asks for one, such as "@id", "@*" or "node()". This
// matters because childNodes offers attributes along with children, and a bare name must not pick
// up an attribute. Names are compared with their prefix.
bool passesNodeTest(QDomNode const& node, QString const& test)
{
    if (test == QLatin1String("node()"))
        return true;
    if (test == QLatin1String("text()"))
        return node.isText();
    if (test == QLatin1String("comment()"))
        return node.isComment();
    if (test == QLatin1String("element()"))
        return node.isElement();
    if (test == QLatin1String("attribute()"))
        return node.isAttr();
    if (test == QLatin1String("processing-instruction()"))
        return node.isProcessingInstruction();
    if (test == QLatin1String("document-node()"))
        return node.isDocument();
    if (test == QLatin1String("@*"))
        return node.isAttr();
    if (test.startsWith(QLatin1Char('@')))
        return node.isAttr() && node.nodeName() == test.midRef(1);
    if (test == QLatin1String("*"))
        return node.isElement();
    return node.isElement() && node.nodeName() == test;
}

// Equality works on any text and treats numbers that are written differently as equal. The four
// orderings need a number on both sides; otherwise each of them is false, so "less" being false
// does not imply "greater or equal".
bool compareValues(XmlUtil::Operator op, QString const& a, QString const& b)
{
    switch (op) {
    case XmlUtil::Equal:
        return a == b || StringUtil::isNumericallyEqual(a, b);
    case XmlUtil::NotEqual:
        return a != b && !StringUtil::isNumericallyEqual(a, b);
    case XmlUtil::Less:
    case XmlUtil::LessOrEqual:
    case XmlUtil::Greater:
    case XmlUtil::GreaterOrEqual: {
        if (!StringUtil::isNumeric(a) || !StringUtil::isNumeric(b))
            return false;
        qlonglong x = a.trimmed().toLongLong(nullptr, 10);
        qlonglong y = b.trimmed().toLongLong(nullptr, 10);
        if (op == XmlUtil::Less)
            return x < y;
        if (op == XmlUtil::LessOrEqual)
            return x <= y;
        if (op == XmlUtil::Greater)
            return x > y;
        return x >= y;
    }
    default:
        return false;
    }
}

bool comparisonHolds(XmlUtil::Operator op, QList<QString> left, QList<QString> right)
{
    // With nothing on the left, only an equally empty right side is equal.
    if (left.isEmpty())
        return (op == XmlUtil::Equal && right.isEmpty()) || (op == XmlUtil::NotEqual && !right.isEmpty());
    // A single value is repeated to face each value of the other side. "3" != {"1", "2"} is
    // checked as 3 against 1 and 3 against 2, and must hold for both.
    if (left.size() == 1 && right.size() >= 2) {
        while (left.size() < right.size())
            left.append(left.first());
    } else if (right.size() == 1 && left.size() >= 2) {
        while (right.size() < left.size())
            right.append(right.first());
    }
    // Lists of different lengths cannot be paired, so they count as unequal and no other operator
    // holds.
    if (left.size() != right.size())
        return op == XmlUtil::NotEqual;
    for (int i = 0; i < left.size(); ++i) {
        if (!compareValues(op, left[i], right[i]))
            return false;
    }
    return true;
}

QList<QDomNode> applyPredicate(QList<QDomNode> const& nodes, QString const& predicate)
{
    // A number is a position counted from 1 in the list that is left at this point; outside the
    // list it selects nothing.
    if (StringUtil::isNumeric(predicate)) {
        int n = predicate.trimmed().toInt(nullptr, 10);
        if (n < 1 || n > nodes.size())
            return {};
        return {nodes[n - 1]};
    }
    if (predicate == QLatin1String("first()"))
        return nodes.isEmpty() ? QList<QDomNode>() : QList<QDomNode>{nodes.first()};
    if (predicate == QLatin1String("last()"))
        return nodes.isEmpty() ? QList<QDomNode>() : QList<QDomNode>{nodes.last()};

    // The two-character operators must come first. "a<=3" also contains "=" and "<", and splitting
    // it at "=" would leave "a<" as the left operand.
    static struct
    {
        char const* text;
        XmlUtil::Operator op;
    } const operators[] = {
        {"!=", XmlUtil::NotEqual}, {"<=", XmlUtil::LessOrEqual}, {">=", XmlUtil::GreaterOrEqual},
        {"=", XmlUtil::Equal},     {"<", XmlUtil::Less},         {">", XmlUtil::Greater},
    };
    for (auto const& candidate : operators) {
        QLatin1String text(candidate.text);
        int at = predicate.indexOf(text);
        if (at < 0)
            continue;
        QString left = predicate.left(at).trimmed();
        QString right = predicate.mid(at + text.size()).trimmed();
        QList<QDomNode> kept;
        for (QDomNode const& node : nodes) {
            // Both operands are evaluated with the candidate node as context, so a path in them
            // starts at that node.
            if (comparisonHolds(candidate.op, XmlUtil::evalValue(node, left), XmlUtil::evalValue(node, right)))
                kept.append(node);
        }
        return kept;
    }

    // Without an operator, "@name" asks only whether the attribute exists, whatever its value.
    if (predicate.startsWith(QLatin1Char('@'))) {
        QString name = predicate.mid(1);
        QList<QDomNode> kept;
        for (QDomNode const& node : nodes) {
            if (node.isElement() && node.toElement().hasAttribute(name))
                kept.append(node);
        }
        return kept;
    }
    // Any other predicate, a bare child name included, selects nothing.
    return {};
}

// One step: a node test and its predicates, up to the first "/" outside brackets.
void evaluateStep(QList<QDomNode>& result, QList<QDomNode> const& context, QString const& path)
{
    int depth = 0;
    int end = path.size();
    int testEnd = -1;
    int predicateStart = -1;
    QStringList predicates;
    // In "item[@id='a/b'][2]/name" the first slash is inside brackets and is passed over. The test
    // is "item", the predicates are "@id='a/b'" and "2", and "/name" is left. Nested brackets stay
    // within the outer predicate, since its start is noted only at depth 0.
    for (int i = 0; i < path.size(); ++i) {
        QChar c = path[i];
        if (c == QLatin1Char('[')) {
            if (depth == 0) {
                if (testEnd < 0)
                    testEnd = i;
                predicateStart = i + 1;
            }
            ++depth;
        } else if (c == QLatin1Char(']')) {
            --depth;
            if (depth == 0 && predicateStart >= 0) {
                predicates.append(path.mid(predicateStart, i - predicateStart));
                predicateStart = -1;
            }
        } else if (c == QLatin1Char('/') && depth == 0) {
            end = i;
            break;
        }
    }
    QString test = path.left(testEnd < 0 ? end : testEnd);

    QList<QDomNode> nodes;
    for (QDomNode const& node : context) {
        if (passesNodeTest(node, test))
            nodes.append(node);
    }
    // Each predicate works on what the one before left over, so "[@on][2]" is the second of those
    // that have the attribute, while "[2][@on]" is the second node if it has it.
    for (QString const& predicate : predicates)
        nodes = applyPredicate(nodes, predicate);
    // The rest is empty or begins with "/", which makes query either collect the nodes or go down
    // to their children.
    XmlUtil::query(result, nodes, path.mid(end));
}

} // namespace

// Both declaration parts are optional, and without either no declaration is made. Each part ends
// in a blank, so they join correctly and one trim removes the last. The declaration is appended
// first because it has to precede the root element.
QDomDocument XmlUtil::createDocument(QString const& rootName, QString const& version, QString const& encoding)
{
    QString declaration;
    if (!version.isEmpty())
        declaration += QStringLiteral("version=\"%1\" ").arg(version);
    if (!encoding.isEmpty())
        declaration += QStringLiteral("encoding=\"%1\" ").arg(encoding);
    declaration = declaration.trimmed();

    QDomDocument document;
    if (!declaration.isEmpty())
        document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), declaration));
    document.appendChild(document.createElement(rootName));
    return document;
}

QDomDocument XmlUtil::createDocumentFromByteArray_E(QByteArray const& bytes)
{
    QMutexLocker locker(&_mutex);
    QDomDocument document;
    DomStreamBuilder builder(bytes);
    if (!builder.build(document))
        throw Exception(0x5dca8c39, {builder.lineNumber(), builder.columnNumber(), builder.errorString()});
    return document;
}

QDomDocument XmlUtil::createDocumentFromFile_E(QString const& path)
{
    // Failures to open, read or parse all reach the caller as one exception that carries the path.
    try {
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        return createDocumentFromByteArray_E(stream.readAll_E());
    } catch (Exception const&) {
        throw Exception(0xa4690abc, {QDir::toNativeSeparators(path)});
    }
}

QByteArray XmlUtil::writeDocumentToByteArray(QDomDocument const& document, bool compact)
{
    QString text;
    if (compact) {
        text = document.toString(-1);
    } else {
        // One blank per level, turned into one tab per level where the blanks lead to markup.
        QString const indented = document.toString(1);
        text.reserve(indented.size());
        int i = 0;
        while (i < indented.size()) {
            int blanks = 0;
            while (i + blanks < indented.size() && indented[i + blanks] == QLatin1Char(' '))
                ++blanks;
            // Only blanks directly before a "<" become tabs: two blanks and "<b>" turn into two
            // tabs and "<b>". A line of a longer text that begins with blanks keeps them, since
            // they belong to the value.
            bool tagFollows = i + blanks < indented.size() && indented[i + blanks] == QLatin1Char('<');
            text += QString(blanks, tagFollows ? QLatin1Char('\t') : QLatin1Char(' '));
            i += blanks;
            int lineEnd = indented.indexOf(QLatin1Char('\n'), i);
            // The line break is copied with its line, so the next round starts at the indentation
            // again.
            lineEnd = lineEnd < 0 ? indented.size() : lineEnd + 1;
            text += indented.midRef(i, lineEnd - i);
            i = lineEnd;
        }
    }

    if (text.startsWith(QLatin1String("<?"))) {
        int close = text.indexOf(QLatin1String("?>"));
        if (close >= 0) {
            QString declaration = text.left(close + 2);
            // The declaration can have either kind of quotes: the stream builder makes it with
            // single ones, createDocument with double ones.
            QRegularExpression const& singleQuoteRegex = Static::constant([] {
                return RegexUtil::createRegex(QStringLiteral("encoding\\s*=\\s*'([^']*)'"), Qt::CaseSensitive,
                                              RegexUtil::RegularExpression, false);
            });
            QRegularExpression const& doubleQuoteRegex = Static::constant([] {
                return RegexUtil::createRegex(QStringLiteral("encoding\\s*=\\s*\"([^\"]*)\""), Qt::CaseSensitive,
                                              RegexUtil::RegularExpression, false);
            });
            QRegularExpressionMatch match = singleQuoteRegex.match(declaration);
            if (!match.hasMatch())
                match = doubleQuoteRegex.match(declaration);
            if (match.hasMatch()) {
                // The bytes below are UTF-8 whatever the document was read from, so the
                // declaration has to say so. Only the captured name is replaced and the quotes
                // stay.
                declaration.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("UTF-8"));
                text.replace(0, close + 2, declaration);
            }
        }
    }

    return TextCodec::utf8->encode_E(text, -1, -1, false, false, TextCodec::DropInvalid);
}

QDomElement XmlUtil::addChildElement_E(QDomNode& parent, QString const& name)
{
    QDomElement element = parent.ownerDocument().createElement(name);
    // Tested before the append, so a name that createElement refuses leaves the parent unchanged.
    if (element.isNull())
        throw Exception(0x2a67bff1, {name});
    parent.appendChild(element);
    return element;
}

QDomElement XmlUtil::addTextChildElement_E(QDomNode& parent, QString const& name, QString const& text)
{
    QDomElement element = addChildElement_E(parent, name);
    element.appendChild(parent.ownerDocument().createTextNode(text));
    return element;
}

// Nodes with a value of their own return it. For an element or a document the values of all nodes
// below are joined in document order, comments and instructions included; attributes are not, as
// they are no children.
QString XmlUtil::nodeText(QDomNode const& node)
{
    if (node.isNull())
        return QString();
    if (node.isAttr() || node.isCDATASection() || node.isComment() || node.isProcessingInstruction() || node.isText())
        return node.nodeValue();
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += nodeText(child);
    return text;
}

// Attributes come first, then the children. Putting both in one list lets a step such as "/@id"
// work like a step to an element.
QList<QDomNode> XmlUtil::childNodes(QDomNode const& node)
{
    QList<QDomNode> list;
    QDomNamedNodeMap const attributes = node.attributes();
    for (int i = 0; i < attributes.length(); ++i)
        list.append(attributes.item(i));
    QDomNodeList const children = node.childNodes();
    for (int i = 0; i < children.length(); ++i)
        list.append(children.item(i));
    return list;
}

// Goes depth first with the node itself in front, so the list is in document order and "//" can
// also match the node it starts from.
void XmlUtil::expandNode(QList<QDomNode>& list, QDomNode const& node)
{
    list.append(node);
    for (QDomNode const& child : childNodes(node))
        expandNode(list, child);
}

QList<QDomNode> XmlUtil::collapseNodes(QList<QDomNode> const& list)
{
    QList<QDomNode> result;
    QSet<void const*> seen;
    seen.reserve(list.size());
    for (QDomNode const& node : list) {
        // Several handles can refer to the same node, so the node's address is compared and not
        // the handle. The first occurrence keeps its place in the order.
        void const* identity = NodeIdentity::of(node);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        result.append(node);
    }
    return result;
}

// The order of the branches matters: "//" must be tested before "/", and ".." before ".", because
// the shorter form is a prefix of the longer. Every branch takes something off the path before it
// goes on, so the recursion ends at the empty path, where the nodes are collected.
void XmlUtil::query(QList<QDomNode>& result, QList<QDomNode> const& context, QString const& path)
{
    if (context.isEmpty())
        return;

    if (path.isEmpty()) {
        result.append(context);
    } else if (path.startsWith(QLatin1String("//"))) {
        QString const rest = path.mid(2);
        for (QDomNode const& node : context) {
            QList<QDomNode> expanded;
            expandNode(expanded, node);
            // The whole subtree is one context here, so a position counts across it: "//b[1]" is
            // the first b below the node and not the first in each parent.
            query(result, expanded, rest);
        }
    } else if (path.startsWith(QLatin1String("/.")) || path == QLatin1String("/")) {
        // Drops the slash without going down, so that "a/.." reaches the parent of a and a slash
        // at the end has no effect.
        query(result, context, path.mid(1));
    } else if (path.startsWith(QLatin1Char('/'))) {
        QString const rest = path.mid(1);
        // The children of each node are handled on their own, so "a/b[1]" gives the first b of
        // every a.
        for (QDomNode const& node : context)
            query(result, childNodes(node), rest);
    } else if (path.startsWith(QLatin1String(".."))) {
        QList<QDomNode> parents;
        for (QDomNode const& node : context) {
            QDomNode parent = node.parentNode();
            if (!parent.isNull())
                parents.append(parent);
        }
        QString const rest = path.mid(2);
        // Siblings share a parent; without collapsing them the rest of the path would run once per
        // sibling.
        for (QDomNode const& parent : collapseNodes(parents))
            query(result, {parent}, rest);
    } else if (path.startsWith(QLatin1Char('.'))) {
        query(result, context, path.mid(1));
    } else {
        evaluateStep(result, context, path);
    }
}

QList<QDomNode> XmlUtil::query(QDomNode const& node, QString const& path)
{
    // A relative path gets "./" in front, so its first test meets the children of the node: "a/b"
    // becomes "./a/b", the dot is dropped, and "/a/b" steps down.
    QString normalised;
    if (path.startsWith(QLatin1String("//")))
        normalised = QLatin1Char('.') + path;
    else if (path.startsWith(QLatin1Char('/')))
        normalised = path.mid(1);
    else if (path.startsWith(QLatin1Char('.')))
        normalised = path;
    else
        normalised = QLatin1String("./") + path;

    QList<QDomNode> result;
    query(result, {node}, normalised);
    // Contexts can overlap, as with two "//" in one path, and then the same node is found more
    // than once.
    return collapseNodes(result);
}

// No match gives an empty list and not a list with an empty text; comparisonHolds depends on the
// difference.
QList<QString> XmlUtil::queryText(QDomNode const& node, QString const& path)
{
    QList<QString> texts;
    for (QDomNode const& found : query(node, path))
        texts.append(nodeText(found));
    return texts;
}

QString XmlUtil::querySingleText(QDomNode const& node, QString const& path)
{
    QList<QDomNode> const found = query(node, path);
    return found.isEmpty() ? QString() : nodeText(found.first());
}

QList<QString> XmlUtil::evalValue(QDomNode const& node, QString const& operand)
{
    if (StringUtil::isNumeric(operand))
        return {operand.trimmed()};
    // Quoted text is taken literally and never run as a path. An operand that is a lone quote
    // gives an empty text.
    if (startsAndEndsWith(operand, QLatin1Char('\'')) || startsAndEndsWith(operand, QLatin1Char('"')))
        return {operand.size() < 2 ? QString() : operand.mid(1, operand.size() - 2)};
    // "count(item)" has 11 characters, so 4 are taken from position 6, which gives "item".
    if (operand.startsWith(QLatin1String("count(")) && operand.endsWith(QLatin1Char(')')) && operand.size() >= 7)
        return {QString::number(query(node, operand.mid(6, operand.size() - 7)).size())};
    return queryText(node, operand);
}
