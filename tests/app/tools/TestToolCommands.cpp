#include "app/shell/FileActions.h"
#include "tests/app/tools/ToolsFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QRadioButton>

using F = ToolsFixture;

// The commands that open the tool dialogs, as the main window has them: one command tree of each
// per process.
class TestToolCommands : public QObject
{
    Q_OBJECT

    QObject _owner;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        new FileActions(&_owner);
    }

    // Which commands a selection enables.
    void enabling_data()
    {
        QTest::addColumn<QString>("cells"); // "top,left,bottom,right" rectangles separated by ";"
        QTest::addColumn<QString>("enabled"); // p: properties
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("track numbers") << "0,3,1,3" << "p";
        QTest::newRow("file names only") << "0,0,2,0" << "p";
    }

    void enabling()
    {
        QFETCH(QString, cells);
        QFETCH(QString, enabled);
        F f({"a", "b", "c"});
        for (QString const& rect : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList const n = rect.split(QLatin1Char(','));
            f.select(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        }
        auto* files = _owner.findChild<FileActions*>();
        files->updateActions();
        QString shown;
        if (FileActions::showPropertiesAction()->isEnabled())
            shown += 'p';
        QCOMPARE(shown, enabled);
    }

    void showPropertiesCommand()
    {
        F f({"a", "b"});
        f.select(0, F::FileNameColumn, 1, F::FileNameColumn);
        ScriptedUserPrompt prompt;
        FileActions::showPropertiesAction()->trigger();
        QList<ScriptedUserPrompt::Request> const runs = prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().dialogClass, QStringLiteral("FileInfoDialog"));
        QVERIFY(!f.window.isBusy());
    }
};

BRINDLE_TEST(TestToolCommands)
#include "TestToolCommands.moc"
