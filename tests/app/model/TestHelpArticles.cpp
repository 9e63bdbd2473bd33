#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

QString const helpFolder = QStringLiteral(":/help");

QStringList helpLines(QString const& name)
{
    return QString::fromUtf8(TestSupport::readFile(helpFolder + QLatin1Char('/') + name)).split(QLatin1Char('\n'));
}

bool isNumberedHeading(QString const& line)
{
    static QRegularExpression const heading(QStringLiteral("^\\d+\\. \\S"));
    return heading.match(line).hasMatch();
}

} // namespace

// The help articles that messages link to are plain text, wrapped by the viewer to its width.
class TestHelpArticles : public QObject
{
    Q_OBJECT

private slots:
    // Each paragraph stands on one line: a line break inside one breaks the line mid-sentence in
    // any window wider or narrower than the text was written for. A line is the title, a numbered
    // heading with its paragraph on the next line, a paragraph ending a sentence, or, indented by
    // four spaces between blank lines, an example shown as it stands.
    void paragraphsFlow_data()
    {
        QTest::addColumn<QString>("name");
        QStringList const names = QDir(helpFolder).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(names.size() >= 4);
        for (QString const& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    void paragraphsFlow()
    {
        QFETCH(QString, name);
        QStringList const lines = helpLines(name);
        QVERIFY2(lines.size() > 2 && lines.last().isEmpty(), "the article ends with one line break");
        QRegularExpression const sentenceEnd(QStringLiteral("[.:!?][\"“”')]*$"));
        QStringList faults;
        auto const isBlank = [&lines](int i) { return i < 0 || i >= lines.size() || lines.at(i).isEmpty(); };
        auto const isExample = [&lines](int i) {
            return i >= 0 && i < lines.size() && lines.at(i).startsWith(QLatin1Char(' '));
        };
        for (int i = 0; i < lines.size() - 1; ++i) {
            QString const& line = lines.at(i);
            QString const where = QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(line);
            if (line.isEmpty())
                continue;
            if (line != line.trimmed() && !isExample(i))
                faults << where + QStringLiteral(" ends with white space");
            if (isExample(i)) {
                if (!line.startsWith(QStringLiteral("    ")))
                    faults << where + QStringLiteral(" is indented but not by four spaces, as an example is");
                if (!(isBlank(i - 1) || isExample(i - 1)) || !(isBlank(i + 1) || isExample(i + 1)))
                    faults << where + QStringLiteral(" is an example without a blank line around it");
            } else if (i == 0 || isNumberedHeading(line)) {
                bool const paragraphFollows = !isBlank(i + 1) && !isExample(i + 1) && !isNumberedHeading(lines.at(i + 1));
                if (i == 0 ? !isBlank(i + 1) : !paragraphFollows)
                    faults << where + QStringLiteral(" is a heading without its paragraph");
            } else {
                if (!sentenceEnd.match(line).hasMatch())
                    faults << where + QStringLiteral(" ends mid-sentence");
                if (!isBlank(i + 1))
                    faults << where + QStringLiteral(" goes on in the next line");
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every article is written in both languages and names the same causes in each.
    void bothLanguages()
    {
        QStringList const english = QDir(helpFolder).entryList({QStringLiteral("*-en.txt")}, QDir::Files);
        QVERIFY(!english.isEmpty());
        for (QString const& name : english) {
            QString const german = name.chopped(6) + QStringLiteral("de.txt");
            QVERIFY2(QFile::exists(helpFolder + QLatin1Char('/') + german), qPrintable(german));
            auto const headings = [](QStringList const& lines) {
                return std::count_if(lines.begin(), lines.end(), isNumberedHeading);
            };
            QCOMPARE(headings(helpLines(german)), headings(helpLines(name)));
        }
    }
};

BRINDLE_TEST(TestHelpArticles)
#include "TestHelpArticles.moc"
