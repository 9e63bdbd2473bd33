/*
 * Qt Test suite for the logging classes: static calls on Logger hand an event to the registered
 * loggers, and the tests read back what a buffer, a stream or a file received. Messages come from
 * a few ids put into the shared UiString translation table before the first test, so expected
 * texts don't depend on the program's real messages. Loggers are local objects whose destruction
 * unregisters them, which keeps one test's events out of the next. Later tests cover removal of
 * markup, copying of events into the logger's thread, and logging from several threads at once.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/StreamLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

unsigned int const failedId = 0x25b67c78;
unsigned int const threeId = 0x4d1e7f20;
// Has leading zeros on purpose: lines print ids as eight hex digits, so this one must appear as
// 00000abc.
unsigned int const eventId = 0x00000abc;
unsigned int const plainId = 0x5e6f7a8b;
unsigned int const linkedId = 0x6c1d2e3f;

// Ends with the space that separates the stamp from the next part, so patterns can be appended to
// it directly.
QString const stampPattern = QStringLiteral("\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] ");

// A stream logger over a buffer of its own, registered.
std::unique_ptr<StreamLogger> bufferLogger(QBuffer*& buffer)
{
    // The buffer is handed back through the reference for reading, but setStream() makes the
    // logger its owner. It is valid only while the returned logger lives and keeps this stream;
    // callers must not delete it.
    auto logger = std::make_unique<StreamLogger>();
    buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    logger->setStream(buffer);
    logger->setEnabled(true);
    return logger;
}

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _saved;

private slots:
    // Qt Test runs this once before the other slots. The whole table is saved first, since the
    // inserts below would otherwise stay in static data after the suite.
    void initTestCase()
    {
        _saved = UiString::_translations;
        UiString::_translations.insert(failedId, UiString(QStringLiteral("%1 failed")));
        UiString::_translations.insert(threeId, UiString(QStringLiteral("%1-%2-%3")));
        UiString::_translations.insert(eventId, UiString(QStringLiteral("event %1 of thread %2")));
        // Mixes the three line break styles and ends in a break. The loggers must turn all of them
        // into their own delimiter and still add one after the message, so output of this text
        // ends in two delimiters.
        UiString::_translations.insert(plainId, UiString(QStringLiteral("line one\r\nline two\rline three\n")));
        // The second placeholder sits inside the href attribute, so the link's target is known
        // only once the arguments are filled in.
        UiString::_translations.insert(
            linkedId, UiString(QStringLiteral("Failed to reach %1. <a href='%2'>This support article</a> may <b>help</b>.")));
    }

    void cleanupTestCase() { UiString::_translations = _saved; }

    // Constructing an Exception logs it. Throwing the const object copies it, and the count of 1
    // after the catch shows that the copy does not log again.
    void exceptionIsLoggedOnceWhenMade()
    {
        BufferedLogger logger;
        try {
            Exception const made(failedId, {QStringLiteral("copy")});
            QCOMPARE(logger.events().size(), 1);
            throw made;
        } catch (Exception const& e) {
            QVERIFY(e.logged());
            // The argument is "copy", yet the message starts with a capital: the first letter is
            // raised after the placeholder is filled. The event's stored argument stays lower
            // case, as checked below.
            QCOMPARE(e.message(), QStringLiteral("Copy failed"));
        }
        QCOMPARE(logger.events().size(), 1);
        LogEvent const event = logger.lastError();
        QCOMPARE(event.id(), failedId);
        QCOMPARE(event.type(), MessageType::Error);
        QCOMPARE(event.arguments(), QVariantList{QStringLiteral("copy")});

        // The third argument turns logging off: id and message work as before, but the logger's
        // count stays at 1.
        Exception const quiet(failedId, {QStringLiteral("copy")}, false);
        QVERIFY(!quiet.logged());
        QCOMPARE(quiet.id(), failedId);
        QCOMPARE(logger.events().size(), 1);
    }

    void argumentsAreUnwrappedAndCut()
    {
        BufferedLogger logger;
        // A single argument that is itself a list is unwrapped: its three items fill %1, %2 and %3
        // instead of the list filling %1 alone.
        Logger::logInfo(threeId, {QVariantList{1, QStringLiteral("b"), 3}});
        QCOMPARE(logger.events().last().arguments().size(), 3);
        QCOMPARE(logger.events().last().message(), QStringLiteral("1-b-3"));

        // Texts are cut to 1024 characters and byte arrays to 1024 bytes, each on its own; the
        // number passes unchanged. The message length below is therefore 1024 + 1 + 1024 + 1 + 6 =
        // 2056, with two hyphens and six digits.
        Logger::logWarning(threeId, {QString(5000, QLatin1Char('x')), QByteArray(5000, 'y'), 123456});
        QVariantList const arguments = logger.events().last().arguments();
        QCOMPARE(arguments.at(0).toString(), QString(1024, QLatin1Char('x')));
        QCOMPARE(arguments.at(1).toByteArray(), QByteArray(1024, 'y'));
        QCOMPARE(arguments.at(2), QVariant(123456));
        QCOMPARE(logger.events().last().message().size(), 1024 + 1 + 1024 + 1 + 6);
    }

    void lineFormat_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<MessageType>("type");
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<bool>("showId");
        QTest::addColumn<bool>("showType");
        QTest::addColumn<QString>("pattern");

        QTest::newRow("all parts") << failedId << MessageType::Error << true << true << true
                                   << stampPattern + QStringLiteral("\\[25b67c78\\] \\[ERROR\\] Copy failed");
        QTest::newRow("id only") << failedId << MessageType::Error << false << true << false
                                 << QStringLiteral("\\[25b67c78\\] Copy failed");
        QTest::newRow("nothing but the text") << failedId << MessageType::Error << false << false << false
                                              << QStringLiteral("Copy failed");
        // Only one argument is given for a text with two placeholders, so %2 stays in the output
        // as written.
        QTest::newRow("padded id") << eventId << MessageType::Info << false << true << true
                                   << QStringLiteral("\\[00000abc\\] \\[INFO\\] Event copy of thread %2");
        QTest::newRow("warning") << failedId << MessageType::Warning << false << false << true
                                 << QStringLiteral("\\[WARNING\\] Copy failed");
        QTest::newRow("question") << failedId << MessageType::Question << false << false << true
                                  << QStringLiteral("\\[QUESTION\\] Copy failed");
        // Type None yields an empty line even though an id and an argument are set and all three
        // parts are requested.
        QTest::newRow("empty event") << failedId << MessageType::None << true << true << true << QString();
    }

    void lineFormat()
    {
        QFETCH(unsigned int, id);
        QFETCH(MessageType, type);
        QFETCH(bool, showTime);
        QFETCH(bool, showId);
        QFETCH(bool, showType);
        QFETCH(QString, pattern);
        LogEvent const event(id, type, {QStringLiteral("copy")});
        QString const line = event.toString(showTime, showId, showType);
        // Anchoring makes the pattern cover the whole line. Without it, "Copy failed" would also
        // match a line that wrongly carries an id or a type in front.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(line).hasMatch(),
            qPrintable(line));
        // The pattern only checks the stamp's digits. This compares them with the event's own time
        // and shows that the stamp is in local time, not UTC.
        if (showTime && type != MessageType::None) {
            QDateTime const local = QDateTime::fromMSecsSinceEpoch(event.time());
            QVERIFY(line.startsWith(QLatin1Char('[') + local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))));
        }
    }

    void rawTextEvents()
    {
        LogEvent const raw(QStringLiteral("plain text"), MessageType::Info);
        // An event made from raw text has no message id, and the id part then prints as eight
        // zeros rather than being left out.
        QCOMPARE(raw.toString(false, true, true), QStringLiteral("[00000000] [INFO] plain text"));
        LogEvent const empty;
        QCOMPARE(empty.type(), MessageType::None);
        QCOMPARE(empty.message(), QString());
        QCOMPARE(empty.toString(true, true, true), QString());
        // Even an empty event carries its creation time; the tolerance is one minute in
        // milliseconds.
        QVERIFY(qAbs(empty.time() - QDateTime::currentMSecsSinceEpoch()) < 60000);
    }

    void registration()
    {
        // Logged before this test has made any logger: the call has to return normally without a
        // receiver.
        Logger::logError(failedId, {QStringLiteral("nobody listening")});

        BufferedLogger first;
        // Enabling twice must not register twice, or the next event would arrive two times and the
        // count would be 2.
        first.setEnabled(true); // already registered by its constructor
        Logger::logInfo(failedId, {1});
        QCOMPARE(first.events().size(), 1);
        {
            BufferedLogger second;
            Logger::logInfo(failedId, {2});
            QCOMPARE(second.events().size(), 1);
            QCOMPARE(first.events().size(), 2);
        }
        Logger::logInfo(failedId, {3}); // the destroyed logger is gone
        QCOMPARE(first.events().size(), 3);

        // Disabling is repeatable as well. It stops new events only: the three already held stay.
        first.setEnabled(false);
        first.setEnabled(false);
        QVERIFY(!first.isEnabled());
        Logger::logInfo(failedId, {4});
        QCOMPARE(first.events().size(), 3);
    }

    void bufferedQueries()
    {
        BufferedLogger logger;
        QSignalSpy changed(&logger, &BufferedLogger::changed);
        // A search without a hit returns an event of type None, so callers test the type instead
        // of handling an error.
        QCOMPARE(logger.lastOfType({MessageType::Error}).type(), MessageType::None);

        Logger::logError(failedId, {QStringLiteral("e1")});
        Logger::logWarning(eventId, {QStringLiteral("w1")});
        Logger::logInfo(threeId, {QStringLiteral("i1")});
        QCOMPARE(changed.count(), 3);
        QCOMPARE(logger.lastError().arguments().first().toString(), QStringLiteral("e1"));
        QCOMPARE(logger.lastErrorOrWarning().arguments().first().toString(), QStringLiteral("w1"));
        // The newest event of any listed type wins, whatever the order of the list: the info was
        // logged after the error. An empty list matches nothing.
        QCOMPARE(logger.lastOfType({MessageType::Info, MessageType::Error}).id(), threeId);
        QCOMPARE(logger.lastOfType({}).type(), MessageType::None);
        QCOMPARE(logger.lastOfType({}).toString(true, true, true), QString());
        QVERIFY(logger.containsId(eventId));
        QVERIFY(!logger.containsId(plainId));

        // Lowering the limit trims at once, from the oldest end: e1 goes, w1 and i1 stay. The next
        // event then pushes out w1, leaving i1 first.
        logger.setLimit(2);
        QCOMPARE(logger.events().size(), 2);
        QCOMPARE(logger.events().first().id(), eventId);
        Logger::logInfo(plainId);
        QCOMPARE(logger.events().size(), 2);
        QCOMPARE(logger.events().first().id(), threeId);

        // Clears the spy's earlier signals, so the count shows that reset() emits once for the
        // whole buffer, not once per event.
        changed.clear();
        logger.reset();
        QCOMPARE(changed.count(), 1);
        QVERIFY(logger.events().isEmpty());
        QCOMPARE(logger.lastError().type(), MessageType::None);
    }

    void eventsOfOtherThreadsAreCopiedIntoTheOwnThread_data()
    {
        QTest::addColumn<int>("limit");
        // -1 means no limit. With 3, the four events logged below force out the first one,
        // possibly before its copy has been made.
        QTest::newRow("all kept") << -1;
        QTest::newRow("the oldest dropped while the copies wait") << 3;
    }

    // With setKeepsEventsInOwnThread(), events logged by other threads are later replaced by deep
    // copies made in the logger's thread, so they no longer share string data with the worker.
    // Sharing is detected by comparing constData() pointers, as equal texts alone would prove
    // nothing.
    void eventsOfOtherThreadsAreCopiedIntoTheOwnThread()
    {
        QFETCH(int, limit);
        QString const path = QStringLiteral("/music/a.mp3").toLower(); // a block of its own
        QString const own = QStringLiteral("own").toLower();
        BufferedLogger kept;
        kept.setKeepsEventsInOwnThread(true);
        kept.setLimit(limit);
        // Receives the same events without copying and so serves as the reference for content,
        // order and times.
        BufferedLogger plain;
        plain.setLimit(limit);
        // Joining before returning fixes the order of the events and keeps the captured references
        // valid while the worker runs.
        auto inWorker = [](std::function<void()> const& log) {
            std::thread worker(log);
            worker.join();
        };
        inWorker([&] {
            Logger::logInfo(failedId, {path});
            Logger::logWarning(threeId, {path, 2, QByteArray("bytes")});
        });
        Logger::logInfo(eventId, {own, 1});
        inWorker([&] { Logger::logError(failedId, {path}); });

        QList<LogEvent> const expected = plain.events();
        // Four events in all: two from the first worker, one from this thread, one from the second
        // worker.
        QCOMPARE(expected.size(), limit < 0 ? 4 : limit);
        auto textOf = [](LogEvent const& event) { return event.arguments().first().toString(); };
        // The copies arrive through the event loop, which QTRY_VERIFY keeps running while it
        // waits. The last event comes from a worker, so its text moving to another address shows
        // that the copies are in place.
        QTRY_VERIFY(textOf(kept.events().last()).constData() != path.constData());
        QList<LogEvent> const events = kept.events();
        QCOMPARE(events.size(), expected.size());
        QList<QChar const*> copies;
        for (int i = 0; i < events.size(); ++i) {
            QCOMPARE(events.at(i).toString(true, true, true), expected.at(i).toString(true, true, true));
            QCOMPARE(events.at(i).arguments(), expected.at(i).arguments());
            QCOMPARE(events.at(i).time(), expected.at(i).time());
            QString const text = textOf(events.at(i));
            // Skips the event logged by this thread, whose text is "own". The collected pointers
            // stay valid because the events list holds the strings.
            if (text == path) {
                QVERIFY(text.constData() != path.constData());
                copies.append(text.constData());
            }
        }
        // Equal texts copied together share one copy, equal argument lists one list.
        QCOMPARE(copies.count(copies.first()), copies.size());
        for (int i = 0; i < events.size(); ++i) {
            for (int j = i + 1; j < events.size(); ++j) {
                if (events.at(i).arguments() == events.at(j).arguments())
                    QVERIFY(events.at(i).arguments().isSharedWith(events.at(j).arguments()));
            }
        }
        // Only without a limit do the first and last events both have {path} as their arguments.
        // They came from two different workers, yet end up with one shared list.
        if (limit < 0)
            QVERIFY(events.first().arguments().isSharedWith(events.last().arguments()));
    }

    void fileLoggerAppendsLines()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("run.log"));
        {
            // The inner scope closes this file before the logger opens it. Its line must survive,
            // which shows that open() appends instead of truncating.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier run\n");
        }
        FileLogger logger;
        QVERIFY(logger.open(path));
        QCOMPARE(logger.filePath(), path);
        logger.setShowTime(false);
        logger.setEnabled(true);
        Logger::logError(failedId, {QStringLiteral("copy")});
        Logger::logInfo(plainId);

        // Flushed after every line: complete while the logger is still open.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const native = StringUtil::lineDelimiter(LineBreakType::Native).toUtf8();
        // File output uses the platform's delimiter for breaks inside a message too; only the
        // first letter of the message is capitalised, not that of each line. The old line keeps
        // its plain LF because the logger did not write it.
        QByteArray expected = "earlier run\n[25b67c78] [ERROR] Copy failed" + native
            + "[5e6f7a8b] [INFO] Line one" + native + "line two" + native + "line three" + native + native;
        QCOMPARE(file.readAll(), expected);
    }

    // Log files and copied logs hold plain text: the markup the messages are written with goes, a
    // link keeps its target; a "<" that is no such markup stays.
    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("no markup") << "Copy failed" << "Copy failed";
        QTest::newRow("a link with its target")
            << "Failed to access the server. <a href='help/server-access-error-en.txt'>This support article</a> may help."
            << "Failed to access the server. This support article (help/server-access-error-en.txt) may help.";
        // A target equal to the link's text is not repeated in parentheses.
        QTest::newRow("a link that is its target") << "Please visit <a href='https://a.example'>https://a.example</a> now."
                                                   << "Please visit https://a.example now.";
        // The target "." is dropped, as it would tell a reader of plain text nothing.
        QTest::newRow("a link inside the program") << "Done. <a href='.'>Show more</a>" << "Done. Show more";
        QTest::newRow("double quotes, more attributes") << "See <a style=\"x\" href=\"x.txt\">this</a>." << "See this (x.txt).";
        QTest::newRow("emphasis and entities") << "You <b>CAN NOT UNDO</b> this &amp; that &lt;3!"
                                               << "You CAN NOT UNDO this & that <3!";
        // List tags act as separators: each item is set off by one space, with none left over at
        // the end.
        QTest::newRow("a list") << "Try:<ul><li>one.</li><li>two.</li></ul>" << "Try: one. two.";
        QTest::newRow("a line break and a picture") << "<img src='x.png'/> first<br/>second" << "first second";
        // Angle brackets alone don't make markup; a name that is no known tag stays in the text.
        QTest::newRow("a placeholder in angle brackets") << "<invalid>" << "<invalid>";
        QTest::newRow("a comparison") << "a < b and c > d" << "a < b and c > d";
    }
    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(UiString::plainText(text), plain);
    }

    // The arguments are filled in after the markup is gone: a file name that looks like markup
    // stays as it is. The widgets still get the message with its link.
    void fileLoggerWritesPlainText()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("run.log"));
        FileLogger logger;
        QVERIFY(logger.open(path));
        logger.setShowTime(false);
        logger.setEnabled(true);
        BufferedLogger buffered;
        // One call feeds both loggers. In the file the template's own tags around "help" vanish
        // while the same tags around "Tom", which come from an argument, stay; stripping after
        // filling in would lose both.
        Logger::logError(linkedId, {QStringLiteral("<b>Tom</b> & Jerry.mp3"), QStringLiteral("help/x.txt")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const native = StringUtil::lineDelimiter(LineBreakType::Native).toUtf8();
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QString::fromUtf8("[6c1d2e3f] [ERROR] Failed to reach <b>Tom</b> & Jerry.mp3. This support article "
                                   "(help/x.txt) may help." + native));
        QCOMPARE(buffered.lastError().message(),
                 QStringLiteral("Failed to reach <b>Tom</b> & Jerry.mp3. <a href='help/x.txt'>This support article</a> "
                                "may <b>help</b>."));
    }

    void fileLoggerWithoutFile()
    {
        QTemporaryDir dir;
        FileLogger logger;
        // The directory "missing" does not exist and opening a file does not create it, so open()
        // fails and must leave neither a stream nor a path behind.
        QVERIFY(!logger.open(dir.filePath(QStringLiteral("missing/run.log"))));
        QVERIFY(!logger.stream());
        QVERIFY(logger.filePath().isEmpty());
        logger.setEnabled(true);
        Logger::logError(failedId, {QStringLiteral("copy")}); // nothing to write to, nothing breaks
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/run.log"))));
    }

    void streamLoggerUsesLf()
    {
        QBuffer* buffer = nullptr;
        auto logger = bufferLogger(buffer);
        logger->setShowTime(false);
        logger->setShowId(false);
        Logger::logWarning(plainId);
        // Unlike the file logger, the stream logger writes LF on every platform. The message's own
        // final break and the one added by the logger give the two at the end.
        QCOMPARE(buffer->data(), QByteArray("[WARNING] Line one\nline two\nline three\n\n"));

        // The same device again is kept; a new one replaces (and deletes) the old.
        logger->setStream(buffer);
        QCOMPARE(logger->stream(), buffer);
        // QPointer turns null when its object is deleted, which makes the deletion visible. From
        // the replacement on, the raw buffer pointer must not be used.
        QPointer<QBuffer> old(buffer);
        auto* replacement = new QBuffer;
        replacement->open(QIODevice::WriteOnly);
        logger->setStream(replacement);
        QVERIFY(old.isNull());
        QCOMPARE(replacement->parent(), logger.get());
    }

    void consoleLoggerWritesToStandardOutput()
    {
        ConsoleLogger logger;
        auto* file = qobject_cast<QFile*>(logger.stream());
        QVERIFY(file);
        // Handle 1 is standard output. The logger starts disabled, unlike BufferedLogger, which
        // registers in its constructor.
        QCOMPARE(file->handle(), 1);
        QVERIFY(file->isWritable());
        QVERIFY(!logger.isEnabled());
    }

    // Eight threads log 250 events each to three loggers at once. The 2000 lines must arrive
    // whole, in the same order everywhere, and with each thread's own events in sequence.
    void concurrentLoggingKeepsEveryLine()
    {
        int const threads = 8;
        int const perThread = 250;
        QTemporaryDir dir;
        FileLogger fileLogger;
        QVERIFY(fileLogger.open(dir.filePath(QStringLiteral("threads.log"))));
        fileLogger.setEnabled(true);
        QBuffer* buffer = nullptr;
        auto streamLogger = bufferLogger(buffer);
        BufferedLogger buffered;

        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // The thread number is captured by value because the loop variable changes while the
            // workers run. perThread needs no capture, being a constant.
            workers.emplace_back([t] {
                for (int i = 0; i < perThread; ++i)
                    Logger::logInfo(eventId, {i, t});
            });
        }
        // All workers must end before the results are read; destroying a std::thread that is still
        // joinable would also terminate the program.
        for (auto& worker : workers)
            worker.join();

        QFile file(fileLogger.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> const fileLines = file.readAll().split('\n');
        QList<QByteArray> const bufferLines = buffer->data().split('\n');
        // Each line ends in a break, so splitting yields one extra, empty piece: 2001 for 2000
        // lines.
        QCOMPARE(fileLines.size(), threads * perThread + 1);
        QVERIFY(fileLines.last().isEmpty());
        // The lines include the time stamp, so equality means both loggers wrote the same events
        // in the same order, not merely similar ones.
        QCOMPARE(bufferLines, fileLines);

        QList<LogEvent> const events = buffered.events();
        QCOMPARE(events.size(), threads * perThread);
        QRegularExpression const line(stampPattern + QStringLiteral("\\[00000abc\\] \\[INFO\\] Event (\\d+) of thread (\\d+)"));
        QVector<int> nextOfThread(threads, 0);
        for (int k = 0; k < events.size(); ++k) {
            QString const text = QString::fromUtf8(fileLines.at(k));
            QRegularExpressionMatch const match = line.match(text);
            // The pattern is not anchored; comparing the matched length with the text's length
            // ensures that no fragment of another line is mixed in.
            QVERIFY2(match.hasMatch() && match.capturedLength() == text.size(), qPrintable(text));
            int const i = match.captured(1).toInt();
            int const t = match.captured(2).toInt();
            // Every logger sees the one global order; each thread's lines come in its own order.
            QCOMPARE(events.at(k).arguments(), (QVariantList{i, t}));
            // Holds the next number expected from each thread: after event 0 of thread 3, the next
            // line of thread 3 must carry 1. A lost, doubled or swapped event breaks the sequence.
            QCOMPARE(i, nextOfThread[t]++);
        }
        for (int t = 0; t < threads; ++t)
            QCOMPARE(nextOfThread[t], perThread);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included here,
// after the declaration.
BRINDLE_TEST(TestLogging)
#include "TestLogging.moc"
