#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The peers convert their arguments and output through the locale's character set. They run in a
// UTF-8 locale of their own, so a non-ASCII title comes back whole also when the test run was started
// without any locale (a fresh system's root shell has neither LANG nor LC_ALL).
class TestPeerLocale : public QObject
{
    Q_OBJECT

private slots:
    void peersGetUtf8WithoutCallerLocale()
    {
        for (char const* tool : {"ffmpeg", "oggenc", "vorbiscomment", "locale"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        QByteArray const names[] = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};
        QList<QPair<QByteArray, QByteArray>> saved;
        for (QByteArray const& name : names) {
            if (qEnvironmentVariableIsSet(name.constData()))
                saved.append({name, qgetenv(name.constData())});
            qunsetenv(name.constData());
        }
        auto const restore = qScopeGuard([&saved] {
            for (auto const& entry : saved)
                qputenv(entry.first.constData(), entry.second);
        });

        QCOMPARE(TestSupport::programOutput(QStringLiteral("locale"), {QStringLiteral("charmap")}).trimmed(),
                 QByteArray("UTF-8"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString const wav = dir.filePath(QStringLiteral("sine.wav"));
        QString const ogg = dir.filePath(QStringLiteral("sine.ogg"));
        bool ok = false;
        TestSupport::programOutput(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.2", "-ar", "8000", wav}, &ok);
        QVERIFY(ok);
        TestSupport::programOutput(QStringLiteral("oggenc"), {"-Q", "-o", ogg, wav}, &ok);
        QVERIFY(ok);
        QString const title = QStringLiteral("Caf\u00e9 at Midnight \u6771\u4eac");
        TestSupport::programOutput(QStringLiteral("vorbiscomment"), {"-w", "-t", QStringLiteral("TITLE=") + title, ogg},
                                   &ok);
        QVERIFY(ok);
        QByteArray const listed = TestSupport::programOutput(QStringLiteral("vorbiscomment"), {"-l", ogg}, &ok);
        QVERIFY(ok);
        QCOMPARE(QString::fromUtf8(listed).trimmed(), QStringLiteral("TITLE=") + title);
    }
};

BRINDLE_TEST(TestPeerLocale)
#include "TestPeerLocale.moc"
