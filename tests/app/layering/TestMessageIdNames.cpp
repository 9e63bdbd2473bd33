#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

// The source text with its comments and its string and character literals blanked (each of their
// characters a space, the line breaks kept): brackets and ids inside them count for nothing, and
// the line numbers stay.
QString codeOnly(QString const& text)
{
    QString code = text;
    int const n = text.size();
    auto blank = [&code](int from, int to) {
        for (int k = from; k < to; ++k) {
            if (code[k] != u'\n')
                code[k] = u' ';
        }
    };
    int i = 0;
    while (i < n) {
        QChar const c = text[i];
        QChar const next = i + 1 < n ? text[i + 1] : QChar();
        int end = i + 1;
        if (c == u'/' && next == u'/') {
            end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            // R"delimiter( ... )delimiter"
            int const open = text.indexOf(u'(', i + 2);
            QString const close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            end = open < 0 ? -1 : text.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            int k = i + 1;
            while (k < n && text[k] != c && text[k] != u'\n')
                k += text[k] == u'\\' ? 2 : 1;
            end = qMin(k + 1, n);
        } else {
            i = end;
            continue;
        }
        blank(i, end);
        i = end;
    }
    return code;
}

// Whether the line of code holds a command row ("return Static::constant([] { return
// makeEditAction("undo", 0x..., ...); });") or a switch case that maps a value to its id ("case
// X:" on the line or on the one before it).
bool isRowOrCase(QStringList const& lines, int index)
{
    QString const line = lines.at(index).trimmed();
    if (line.contains(QLatin1String("Static::constant(")) || line.startsWith(QLatin1String("case ")))
        return true;
    for (int k = index - 1; k >= 0; --k) {
        QString const before = lines.at(k).trimmed();
        if (!before.isEmpty())
            return before.startsWith(QLatin1String("case ")) && before.endsWith(u':');
    }
    return false;
}

// The message ids of a source text that stand as bare literals of eight hex digits among the
// arguments of a call ("(0x...", ", 0x...", "? 0x... : 0x..."), each as "line: literal". Constant
// definitions ("= 0x..."), rows of tables (within braces), command rows and switch cases pass.
QStringList bareIds(QString const& text)
{
    static QRegularExpression const literal(QStringLiteral(R"((?<![\w.])0x[0-9a-fA-F]{8}(?![0-9a-fA-F.]))"));
    QString const code = codeOnly(text);
    QStringList const lines = code.split(u'\n');
    QHash<int, QString> literals;
    QRegularExpressionMatchIterator it = literal.globalMatch(code);
    while (it.hasNext()) {
        QRegularExpressionMatch const match = it.next();
        literals.insert(match.capturedStart(), match.captured());
    }

    QStringList faults;
    QString brackets;
    QChar previous;
    QChar beforePrevious;
    int line = 0;
    for (int i = 0; i < code.size(); ++i) {
        QChar const c = code[i];
        auto const found = literals.constFind(i);
        if (found != literals.constEnd()) {
            bool const inCall = brackets.endsWith(u'(');
            bool const afterSeparator = previous == u'(' || previous == u',' || previous == u'?'
                                        || (previous == u':' && beforePrevious != u':');
            if (inCall && afterSeparator && !isRowOrCase(lines, line))
                faults.append(QStringLiteral("%1: %2").arg(line + 1).arg(found.value()));
            i += found.value().size() - 1;
            beforePrevious = previous;
            previous = u'0';
            continue;
        }
        if (c == u'\n')
            ++line;
        if (c == u'(' || c == u'{' || c == u'[')
            brackets.append(c);
        else if ((c == u')' || c == u'}' || c == u']') && !brackets.isEmpty())
            brackets.chop(1);
        if (!c.isSpace()) {
            beforePrevious = previous;
            previous = c;
        }
    }
    return faults;
}

} // namespace

// Every message id that the program passes to a call has a named constant in its class or its
// file: the translations are keyed by the ids, and the name says which text is meant.
class TestMessageIdNames : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("first argument") << "throw Exception(0xce53f4d8);" << QStringList{"1: 0xce53f4d8"};
        QTest::newRow("second argument, own line") << "check(selection,\n      0x611952cb);"
                                                   << QStringList{"2: 0x611952cb"};
        QTest::newRow("nested call") << "x = UiString(CountedText::id(0x14a5ba24, n)).toString(true);"
                                     << QStringList{"1: 0x14a5ba24"};
        QTest::newRow("ternary argument") << "UiString(launcher ? 0xe192b2d4 : 0xa3b451d7);"
                                          << QStringList{"1: 0xe192b2d4", "1: 0xa3b451d7"};
        QTest::newRow("after a string with brackets") << "addRow(\"(?=Expr) - \", 0xf517d2b7);"
                                                      << QStringList{"1: 0xf517d2b7"};
        QTest::newRow("default branch") << "switch (v) {\ncase A:\n    return UiString(aId);\ndefault:\n"
                                           "    Logger::logError(0xbb2f0171, {v});\n}"
                                        << QStringList{"5: 0xbb2f0171"};
        QTest::newRow("named constants") << "static constexpr unsigned int noResultsId = 0x5e0593c0;\n"
                                            "unsigned int const addCoverId = 0x7f507371;\nUiString(noResultsId);"
                                         << QStringList();
        QTest::newRow("table rows") << "{TagInfoType::Size, 0xe3421cc9},\n{\"(?=)\", \"(?=Expr) - \", 0xf517d2b7},"
                                    << QStringList();
        QTest::newRow("array across lines") << "static unsigned int const ids[] = {0x17fe2e04, 0x59a45b22,\n"
                                               "                                   0xb9131cc7};"
                                            << QStringList();
        QTest::newRow("switch cases") << "switch (t) {\ncase A:\n    return UiString(0x7c8c0b53);\n"
                                         "case B: return UiString(0x5b184706);\n}"
                                      << QStringList();
        QTest::newRow("command row")
            << "return Static::constant([] { return makeEditAction(\"undo\", 0xef623054, 0, QKeySequence::Undo); });"
            << QStringList();
        QTest::newRow("comments and strings") << "// throws Exception 0xaed23169\n/* call(0x12345678) */\n"
                                                 "f(QStringLiteral(\"g(0x12345678)\"), 'x');"
                                              << QStringList();
        QTest::newRow("not ids") << "if (value == 0x1127aea6u)\n    h(value & 0xffffffffu, 0x9e3779b97f4a7c15ull);"
                                 << QStringList();
    }

    void rule()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, faults);
        QCOMPARE(bareIds(source), faults);
    }

    // Every source file of the program, with the file and line of each bare id.
    void sourceTree()
    {
        QString const root = TestSupport::sourcePath();
        QStringList faults;
        int files = 0;
        QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString const path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            for (QString const& fault : bareIds(QString::fromUtf8(file.readAll())))
                faults.append(QStringLiteral("%1:%2").arg(path.mid(root.size() + 1), fault));
        }
        QVERIFY(files > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

BRINDLE_TEST(TestMessageIdNames)
#include "TestMessageIdNames.moc"
