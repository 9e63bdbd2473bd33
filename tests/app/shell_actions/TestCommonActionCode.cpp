#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/shell/common/DesktopMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/shell_actions/GridTestModel.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QtTest>

namespace {

using Context = CommonActionCode::Context;

ModelDataType tagColumn(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

ModelDataType const fileName = ModelDataType::fileAttribute(int(FileAttributeType::FileName));

QString row(AudioFile const* file)
{
    return GridTestModel::text(file, TagItemType::Title) + QLatin1Char('/')
        + GridTestModel::text(file, TagItemType::Artist) + QLatin1Char('/')
        + GridTestModel::text(file, TagItemType::Album);
}

// The main window as the commands see it: a table of files, its queue, tracker and selection.
class TestServices : public DesktopMainWindowServices
{
public:
    TestServices(int files, QObject* owner)
        : model(GridTestModel::makeFiles(files, owner), {fileName, tagColumn(TagItemType::Title),
                                                          tagColumn(TagItemType::Artist), tagColumn(TagItemType::Album)})
        , tracker(&model)
        , selection(&model)
    {
        for (AudioFile* file : model.files())
            tracker.onAudioFileLoaded(file);
        // As the window wires them: the tracker sees every step of the queue.
        QObject::connect(&queue, &OperationQueue::changed, &tracker, &ModifiedSelectionTracker::onOperationQueueChanged);
        install(this);
    }
    ~TestServices() override { install(nullptr); }

    QWidget* dialogParent() override { return nullptr; }
    QString dialogTitle() const override { return QStringLiteral("Brindletune"); }
    void setBusyCursor(bool) override {}
    AudioFileModelData* modelData() override { return nullptr; }
    AudioFileModel* tableModel() override { return nullptr; }
    IAudioFileModel* fileModel() override { return &model; }
    AudioFileSelection currentSelection() const override { return selection; }
    OperationQueue* operationQueue() override { return &queue; }
    ModifiedSelectionTracker* changeTracker() override { return &tracker; }
    SearchHandler* searchHandler() override { return nullptr; }
    QTableView* tableView() override { return nullptr; }

    // Sets the title of the file through an applied operation, as an edit does.
    void editTitle(AudioFile* file, QString const& title)
    {
        AudioFileSelection cell(&model);
        cell.unite(file, tagColumn(TagItemType::Title));
        auto* operation = new ModelUpdateOperation(cell);
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
        queue.apply(operation);
    }

    GridTestModel model;
    OperationQueue queue;
    ModifiedSelectionTracker tracker;
    AudioFileSelection selection;
};

} // namespace

// The command code the edit, file and tools commands share.
class TestCommonActionCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void deleteTags_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("description");
        QTest::newRow("cut") << int(Context::Cut) << "-/a0/b0;-/a1/b1;t2/a2/b2" << "cut selection";
        QTest::newRow("selection") << int(Context::Selection) << "-/a0/b0;-/a1/b1;t2/a2/b2"
                                   << "delete currently selected tags";
        QTest::newRow("entire tags") << int(Context::EntireTag) << "-/-/-;-/-/-;t2/a2/b2" << "delete entire tags";
    }

    // The file name and title cells of two files are selected: the file names are left alone.
    void deleteTags()
    {
        QFETCH(int, context);
        QFETCH(QString, rows);
        QFETCH(QString, description);

        QObject owner;
        TestServices services(3, &owner);
        QList<AudioFile const*> const files{services.model.files().at(0), services.model.files().at(1)};
        services.selection.unite(files, {fileName, tagColumn(TagItemType::Title)});
        CommonActionCode::deleteTags(Context(context));

        QStringList actual;
        for (AudioFile const* file : services.model.files())
            actual.append(row(file));
        QCOMPARE(actual.join(QLatin1Char(';')), rows);
        QCOMPARE(services.model.files().at(0)->path(), QStringLiteral("/music/0.flac"));
        QCOMPARE(services.queue.undoStack().size(), 1);
        QCOMPARE(services.queue.lastUndoOperation()->description(), description);
        services.queue.undo();
        QCOMPARE(row(services.model.files().at(1)), QStringLiteral("t1/a1/b1"));
    }

    // Revert goes back to the tag of the last save, not of the first load; a field the saved tag
    // lacks is removed.
    void revertTags()
    {
        QObject owner;
        TestServices services(2, &owner);
        AudioFile* file = services.model.files().at(0);
        services.editTitle(file, QStringLiteral("first edit"));
        services.tracker.onAudioFilesSaved({file});
        services.editTitle(file, QStringLiteral("second edit"));
        auto* more = new ModelUpdateOperation(AudioFileSelection(&services.model));
        more->newAudioTag(file)->setTagValue(TagItemType::Genre, QStringLiteral("Ska"), 0);
        more->newAudioTag(file)->setTagValue(TagItemType::Artist, QStringLiteral("changed"), 0);
        services.queue.apply(more);

        services.selection.unite(file, tagColumn(TagItemType::Genre));
        services.selection.unite(file, tagColumn(TagItemType::Title));
        CommonActionCode::revertTags(Context::Selection);
        QCOMPARE(row(file), QStringLiteral("first edit/changed/b0"));
        QVERIFY(!GridTestModel::tagOf(file)->contains(TagItemType::Genre));
        QCOMPARE(services.queue.lastUndoOperation()->description(), QStringLiteral("revert selected changes"));

        CommonActionCode::revertTags(Context::EntireTag);
        QCOMPARE(row(file), QStringLiteral("first edit/a0/b0"));
        QCOMPARE(services.queue.lastUndoOperation()->description(), QStringLiteral("revert all tag changes"));
        QVERIFY(AudioTag::differentTagItemTypes(GridTestModel::tagOf(file), services.tracker.savedTag(file)).isEmpty());

        // Without a saved tag the reverted tag is empty.
        services.tracker.onAudioFileAboutToBeDeleted(file);
        CommonActionCode::revertTags(Context::EntireTag);
        QCOMPARE(row(file), QStringLiteral("-/-/-"));
    }

    void internetAccess_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("pagesOpened");
        QTest::newRow("allowed") << true << int(QMessageBox::NoButton) << true << 0 << QStringList();
        QTest::newRow("off, yes opens the page and still refuses")
            << false << int(QMessageBox::Yes) << false << 1 << QStringList{"internetAccess"};
        QTest::newRow("off, no") << false << int(QMessageBox::No) << false << 1 << QStringList();
    }

    void internetAccess()
    {
        QFETCH(bool, allowed);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(int, questions);
        QFETCH(QStringList, pagesOpened);

        bool const before = Settings::boolValue(QStringLiteral("internetAccess"));
        Settings::setValue(QStringLiteral("internetAccess"), allowed);
        ScriptedUserPrompt prompt;
        if (answer != QMessageBox::NoButton)
            prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        QStringList opened;
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& page) { opened.append(page); };
        bool const actual = CommonActionCode::checkInternetAccess();
        CommonActionCode::internetAccessPageOpener = nullptr;
        Settings::setValue(QStringLiteral("internetAccess"), before);

        QCOMPARE(actual, result);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), questions);
        if (questions) {
            ScriptedUserPrompt::Request const question = prompt.requestsOf(QStringLiteral("message")).first();
            QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
            QVERIFY(question.text.startsWith(QStringLiteral("You must enable internet access")));
        }
        QCOMPARE(opened, pagesOpened);
    }

    void versionCheckDue_data()
    {
        QTest::addColumn<qint64>("daysSince");
        QTest::addColumn<bool>("internetAccess");
        QTest::addColumn<bool>("versionCheck");
        QTest::addColumn<bool>("due");
        QTest::newRow("six days") << qint64(6) << true << true << false;
        QTest::newRow("seven days") << qint64(7) << true << true << true;
        QTest::newRow("never checked") << qint64(20000) << true << true << true;
        QTest::newRow("no internet access") << qint64(30) << false << true << false;
        QTest::newRow("check off") << qint64(30) << true << false << false;
    }

    void versionCheckDue()
    {
        QFETCH(qint64, daysSince);
        QFETCH(bool, internetAccess);
        QFETCH(bool, versionCheck);
        QFETCH(bool, due);
        qint64 const today = CommonActionCode::dayOf(QDateTime(QDate(2026, 12, 17), QTime(23, 59), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(today, qint64(20804));
        QCOMPARE(CommonActionCode::isVersionCheckDue(today, today - daysSince, internetAccess, versionCheck), due);
    }

    void newerVersion_data()
    {
        QTest::addColumn<QString>("released");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << "2.3.11" << true;
        QTest::newRow("minor") << "2.4.0" << true;
        QTest::newRow("major") << "3.0.0" << true;
        QTest::newRow("same") << "2.3.10" << false;
        QTest::newRow("older minor, higher patch") << "2.2.99" << false;
        QTest::newRow("older major") << "1.9.9" << false;
        QTest::newRow("an answer without a version") << "" << false;
    }

    void newerVersion()
    {
        QFETCH(QString, released);
        QFETCH(bool, newer);
        QCOMPARE(CommonActionCode::isNewerVersion(VersionInfo(released), VersionInfo(2, 3, 10)), newer);
    }

    void releaseDateText()
    {
        QDate const date(2026, 12, 17);
        QCOMPARE(CommonActionCode::releaseDateText(date, QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("December 17, 2026"));
        QCOMPARE(CommonActionCode::releaseDateText(date, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("17. Dezember 2026"));
    }
};

BRINDLE_TEST(TestCommonActionCode)
#include "TestCommonActionCode.moc"
