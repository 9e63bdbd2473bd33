#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHighlightType.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/script/AppModel.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ModelColumns.h"

#include <QtTest/QtTest>

// The data model objects as the main window builds them.
class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // An edit made through the queue highlights the edited cell of the table model through the
    // sorted proxy, and only that cell; undoing it clears the highlight.
    void editIsHighlightedThroughTheProxy()
    {
        using ModelColumns::fileName;
        using ModelColumns::title;
        QObject owner;
        AppModel app({fileName, title});
        QAbstractItemModelTester tester(app.proxyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Album, artist and title.
        AudioFile* first =
            AppTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Harbour Lights||Mira Vantel||Tide"), &owner);
        AudioFile* second =
            AppTestUtil::taggedFile(QStringLiteral("/m/b.mp3"), QStringLiteral("Harbour Lights||Mira Vantel||Ebb"), &owner);
        auto* insert = new ModelInsertOperation(AudioFileSelection(app.model()));
        insert->setAudioFiles({first, second});
        app.operationQueue()->apply(insert);
        QCOMPARE(app.proxyModel()->rowCount(), 2);
        // The proxy's rows in the other order than the table model's.
        app.proxyModel()->sort(0, Qt::DescendingOrder);

        auto* edit = new ModelUpdateOperation(AudioFileSelection(app.model()));
        edit->newAudioTag(first)->setTagValue(TagItemType::Title, QStringLiteral("Flood"), 0);
        app.operationQueue()->apply(edit);
        QVERIFY(app.changeTracker()->modifiedSelection().contains(first, title));
        QVERIFY(app.tableModel()->isHighlighted(AudioFileHighlightType::Modified, first, title));
        QVERIFY(!app.tableModel()->isHighlighted(AudioFileHighlightType::Modified, first, fileName));
        QVERIFY(!app.tableModel()->isHighlighted(AudioFileHighlightType::Modified, second, title));

        app.operationQueue()->undo();
        QVERIFY(!app.tableModel()->isHighlighted(AudioFileHighlightType::Modified, first, title));
    }
};

BRINDLE_TEST(TestAppModel)
#include "TestAppModel.moc"
