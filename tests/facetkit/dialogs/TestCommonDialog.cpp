/*
 * Drives CommonDialog from outside, through its public buttons, labels, page stack and signals.
 * The tests hand a fresh dialog some pages or a single widget, trigger something (a page change, a
 * link, a key, a status signal) and check the state that follows. StatusPage supplies a status the
 * test can set and counts loads and updates, while ScriptedUserPrompt answers the question on
 * Escape. For sizes, the static calculations are checked with fixed numbers first, then real
 * windows on the screen at hand.
 */
#include "facetkit/dialogs/CommonDialog.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Builds its content when it is first shown, as the pages of a wizard do: more than the dialog
// was opened for.
class LateContentPage : public CommonDialogPage
{
public:
    bool isLoaded() const override { return _loaded; }
    void load() override
    {
        // showPage() calls load() again when a page is shown again (showCurrentPageAgain() counts
        // two loads), so the content must not be built twice: Qt refuses a second layout on a
        // widget that has one.
        if (_loaded)
            return;
        _loaded = true;
        auto* layout = new QVBoxLayout(this);
        // A wrapped text: the dialog's least height depends on its width.
        auto* text = new QLabel(QStringLiteral("A description that wraps at the width of the dialog. ").repeated(8));
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* tall = new QWidget;
        // Forces the growth: the test requires the dialog to start below 400, so this widget alone
        // cannot fit in it.
        tall->setMinimumHeight(400);
        layout->addWidget(tall);
    }

private:
    bool _loaded = false;
};

} // namespace

// Pages and widgets are created with new and not deleted here, as the dialog takes them over;
// replacePages() checks that it deletes the ones dropped from its list.
class TestCommonDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Button labels and the question on Escape are compared with English texts, so the result
        // must not depend on the system's language.
        loadEnglishTexts();
    }

    // A page whose content came after the dialog opened gets the height it needs, within the
    // screen: nothing of it lies under the buttons.
    void growsForALaterPage()
    {
        CommonDialog dialog;
        auto* first = new CommonDialogPage;
        auto* later = new LateContentPage;
        dialog.setTopLevelPages({first, later});
        dialog.showPage(first, CommonDialogPage::Direct);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int const before = dialog.height();
        QVERIFY(before < 400);
        dialog.showPage(later, CommonDialogPage::Direct);
        QVERIFY(dialog.height() > before);
        QVERIFY2(later->geometry().bottom() < dialog.okButton->mapTo(&dialog, QPoint(0, 0)).y(),
                 qPrintable(QStringLiteral("page ends at %1, buttons start at %2")
                                .arg(later->geometry().bottom())
                                .arg(dialog.okButton->mapTo(&dialog, QPoint(0, 0)).y())));
        QRect const screen = dialog.screen()->availableGeometry();
        QVERIFY(screen.contains(dialog.frameGeometry()));
        // Back on the small page it keeps its size.
        int const grown = dialog.height();
        dialog.showPage(first, CommonDialogPage::Direct);
        QCOMPARE(dialog.height(), grown);
    }

    void buttons()
    {
        CommonDialog dialog;
        QCOMPARE(dialog.backButton->text(), QStringLiteral("< Back"));
        QCOMPARE(dialog.nextButton->text(), QStringLiteral("Next >"));
        QCOMPARE(dialog.okButton->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.cancelButton->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.okButton->isDefault());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    // No status has been gathered yet: OK enabled, no notification area.
    void widgetDialog()
    {
        CommonDialog dialog;
        dialog.setDialogWidget(new QLabel("content"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.okButton->isEnabled());
        QVERIFY(!dialog.notificationLabel->isVisible());
        QCOMPARE(dialog.pageStack->count(), 1);
        QVERIFY(dialog.pageStack->currentWidget()->isVisible());
    }

    // The area sorts by kind, questions first, then errors, warnings and infos, and keeps the
    // given order within a kind: A, B, C, D, E come out as C, B, D, A, E.
    void notificationOrder()
    {
        CommonDialog dialog;
        dialog.setUserNotifications({{MessageType::Info, "note A"},
                                     {MessageType::Error, "note B"},
                                     {MessageType::Question, "note C"},
                                     {MessageType::Warning, "note D"},
                                     {MessageType::Info, "note E"}});
        QString const text = dialog.notificationLabel->text();
        QList<int> positions;
        for (char const* note : {"note C", "note B", "note D", "note A", "note E"})
            positions << text.indexOf(note);
        // A missing note yields -1, which in first place would still pass as sorted.
        QVERIFY(!positions.contains(-1));
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        QCOMPARE(text.count("<p>"), 5);
        // The dialog is never shown here, so isVisible() would be false either way; isHidden()
        // tells whether the label itself was hidden.
        QVERIFY(!dialog.notificationLabel->isHidden());
        dialog.setUserNotifications({});
        QVERIFY(dialog.notificationLabel->isHidden());
    }

    // Text that holds no element is escaped, text that does goes in unchanged: a less-than sign
    // between blanks becomes an entity, while the bold element and the link stay as they are.
    void notificationMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain with a less-than sign") << "a < b" << " a &lt; b</p>";
        QTest::newRow("plain with an ampersand") << "salt & pepper" << " salt &amp; pepper</p>";
        QTest::newRow("bold element") << "<b>bold</b> text" << " <b>bold</b> text</p>";
        QTest::newRow("link to a page") << "see <a href='other'>there</a>" << " see <a href='other'>there</a></p>";
    }

    void notificationMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString const html = UserNotification(MessageType::Warning, text).toRichText();
        QVERIFY2(html.startsWith("<p><img src='"), qPrintable(html));
        QVERIFY2(html.endsWith(shown), qPrintable(html));
    }

    // A link in the notification area shows the page it names.
    void notificationLink()
    {
        CommonDialog dialog;
        auto* a = new StatusPage("a");
        auto* b = new StatusPage("b");
        dialog.setTopLevelPages({a, b});
        dialog.showPage(a, CommonDialogPage::Direct);
        QSignalSpy changed(&dialog, &CommonDialog::currentPageChanged);
        emit dialog.notificationLabel->linkActivated("b");
        QCOMPARE(dialog.currentPage(), b);
        QCOMPARE(b->updates, QList<CommonDialogPage::UpdateReason>{CommonDialogPage::Direct});
        QCOMPARE(changed.count(), 1);
        emit dialog.notificationLabel->linkActivated("nothing");
        QCOMPARE(dialog.currentPage(), b);
    }

    // Showing the current page again loads and updates it once more, announces nothing and
    // refreshes the notifications.
    void showCurrentPageAgain()
    {
        CommonDialog dialog;
        auto* a = new StatusPage("a");
        dialog.setTopLevelPages({a, new StatusPage("b")});
        dialog.showPage(a, CommonDialogPage::Direct);
        QSignalSpy changed(&dialog, &CommonDialog::currentPageChanged);
        a->status.notifications = {{MessageType::Error, "broken"}};
        a->status.acceptable = false;
        dialog.showPage(a, CommonDialogPage::Next);
        // One load from the first show and one from the repeat; the spy, created in between, stays
        // at 0 because the current page did not change.
        QCOMPARE(a->loads, 2);
        QCOMPARE(a->updates.size(), 2);
        QCOMPARE(a->updates.last(), CommonDialogPage::Next);
        QCOMPARE(changed.count(), 0);
        QVERIFY(dialog.notificationLabel->text().contains("broken"));
        QVERIFY(!dialog.okButton->isEnabled());
    }

    // Pages not loaded count for nothing; a page's signal re-gathers the status.
    void gatheredStatus()
    {
        CommonDialog dialog;
        auto* shown = new StatusPage("shown");
        auto* unseen = new StatusPage("unseen");
        // StatusPage is lazy by default, so without a load() it reports itself as not loaded, and
        // neither its error nor its refusal may reach the dialog.
        unseen->status = {{{MessageType::Error, "never shown"}}, false};
        dialog.setTopLevelPages({shown, unseen});
        dialog.showPage(shown, CommonDialogPage::Direct);
        QVERIFY(dialog.okButton->isEnabled());
        QVERIFY(!dialog.notificationLabel->text().contains("never shown"));

        shown->status = {{{MessageType::Warning, "careful"}}, false};
        emit shown->updateDialogGui();
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(dialog.notificationLabel->text().contains("careful"));
    }

    // Child pages get their own places on the stack directly after their parent: a, a1, b take 0,
    // 1, 2. The list of top-level pages still holds just a and b, and the child is reached by its
    // identifier like the others.
    void childPagesOnTheStack()
    {
        CommonDialog dialog;
        auto* a = new StatusPage("a");
        auto* a1 = new StatusPage("a1");
        auto* b = new StatusPage("b");
        a->childPages << a1;
        dialog.setTopLevelPages({a, b});
        QCOMPARE(dialog.pageIndexes.value(a), 0);
        QCOMPARE(dialog.pageIndexes.value(a1), 1);
        QCOMPARE(dialog.pageIndexes.value(b), 2);
        QCOMPARE(dialog.topLevelPages(), (QList<CommonDialogPage*>{a, b}));
        dialog.setCurrentPageId("a1");
        QCOMPARE(dialog.currentPage(), a1);
        // A page link of a page leads to the page it names.
        emit a1->pageLinkActivated(b);
        QCOMPARE(dialog.currentPage(), b);
        emit b->pageIdLinkActivated("a");
        QCOMPARE(dialog.currentPage(), a);
    }

    // Only the pages dropped from the list are deleted; signals of kept pages arrive once.
    void replacePages()
    {
        CommonDialog dialog;
        // QPointer turns null when its page is destroyed, which makes the deletion visible below
        // without touching freed memory.
        QPointer<StatusPage> a = new StatusPage("a");
        QPointer<StatusPage> b = new StatusPage("b");
        QPointer<StatusPage> c = new StatusPage("c");
        dialog.setTopLevelPages({a, b, c});
        auto* d = new StatusPage("d");
        // Keeps a and c in a new order, drops b and adds d. The checks follow with no event loop
        // in between, so b has to be deleted at once and not by deleteLater().
        dialog.setTopLevelPages({c, a, d});
        QVERIFY(a);
        QVERIFY(!b);
        QVERIFY(c);
        QCOMPARE(dialog.pageStack->count(), 3);
        QCOMPARE(dialog.pageIndexes.value(c), 0);
        QCOMPARE(dialog.pageIndexes.value(d), 2);

        int gathered = 0;
        dialog.showPage(a, CommonDialogPage::Direct);
        connect(&dialog, &CommonDialog::currentPageChanged, [&] { ++gathered; });
        emit a->pageIdLinkActivated("d");
        QCOMPARE(gathered, 1);
        // This count catches a doubled connection that the one above would miss: a second relay
        // would show d while it is already current, which announces nothing but updates it again.
        QCOMPARE(d->updates.size(), 1);
    }

    // A dialog that may not close must withstand each way out tried here: the Cancel button, the
    // Escape key, close() and a direct reject(). With the flag set back, close() works again.
    void mayClose()
    {
        CommonDialog dialog;
        dialog.setDialogWidget(new QLabel("busy"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.mayClose = false;
        QMetaObject::invokeMethod(&dialog, "updateDialogGui");
        QVERIFY(!dialog.cancelButton->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.close();
        QVERIFY(dialog.isVisible());
        dialog.reject();
        QVERIFY(dialog.isVisible());

        dialog.mayClose = true;
        QMetaObject::invokeMethod(&dialog, "updateDialogGui");
        QVERIFY(dialog.cancelButton->isEnabled());
        dialog.close();
        QVERIFY(!dialog.isVisible());
    }

    // Policy 0 closes at once, 1 ignores the key, 2 asks and follows the answer. The number of
    // questions is needed beside the result: 1 and a refused 2 both leave the dialog open, and
    // only the count tells them apart.
    void escapePolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("questions");
        QTest::newRow("0 rejects") << 0 << int(QMessageBox::NoButton) << true << 0;
        QTest::newRow("1 is ignored") << 1 << int(QMessageBox::NoButton) << false << 0;
        QTest::newRow("2 asked, yes") << 2 << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("2 asked, no") << 2 << int(QMessageBox::No) << false << 1;
    }

    void escapePolicy()
    {
        QFETCH(int, policy);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, questions);
        ScriptedUserPrompt prompt;
        if (answer != QMessageBox::NoButton)
            prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        CommonDialog dialog;
        dialog.setWindowTitle("Settings");
        dialog.setDialogWidget(new QLabel("content"));
        dialog.escapePolicy = policy;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(!dialog.isVisible(), closes);
        QCOMPARE(prompt.requests.size(), questions);
        if (questions) {
            QCOMPARE(prompt.requests.at(0).title, QStringLiteral("Settings"));
            QCOMPARE(prompt.requests.at(0).text, QStringLiteral("Do you really want to close the dialog window?"));
            QCOMPARE(prompt.requests.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        }
    }

    // Each side is limited to three quarters of the available one and is at least 200. Wide and
    // flat: 3/4 of 1366 is 1024.5, rounded to 1025, which cuts the 1200, and the 150 is raised to
    // 200. Too large: 1920 and 1040 give 1440 and 780.
    void initialSize_data()
    {
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide and flat") << QSize(1200, 150) << QSize(1366, 728) << QSize(1025, 200);
        QTest::newRow("small") << QSize(50, 80) << QSize(1920, 1040) << QSize(200, 200);
        QTest::newRow("fits") << QSize(640, 480) << QSize(1920, 1040) << QSize(640, 480);
        QTest::newRow("too large") << QSize(3000, 3000) << QSize(1920, 1040) << QSize(1440, 780);
    }

    void initialSize()
    {
        QFETCH(QSize, hint);
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(CommonDialog::initialSize(hint, available), size);
    }

    // Beyond the bounded size hint, a dialog opens as large as its content would like where the
    // available area has room.
    void openingSizeWithContent_data()
    {
        // The bounded hint is 1025 x 546 in these rows, from 3/4 of 1366 x 728. Each side then
        // takes the larger of that and the content, up to the available area: content of 1300 x
        // 300 gives 1300 x 546, and 3000 x 3000 ends at 1366 x 728.
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        QTest::newRow("content fits the bounded hint") << QSize(1200, 800) << QSize(900, 400) << QSize(1366, 728) << QSize(1025, 546);
        QTest::newRow("wide content") << QSize(1200, 800) << QSize(1300, 300) << QSize(1366, 728) << QSize(1300, 546);
        QTest::newRow("content beyond the screen") << QSize(1200, 800) << QSize(3000, 3000) << QSize(1366, 728) << QSize(1366, 728);
    }

    void openingSizeWithContent()
    {
        QFETCH(QSize, hint);
        QFETCH(QSize, content);
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(CommonDialog::openingSize(hint, content, available), size);
    }

    // The dialog opens as wide as its content would like within the screen, unless its creator
    // resized it.
    void openingSize()
    {
        QRect const available = QGuiApplication::primaryScreen()->availableGeometry();
        CommonDialog sized;
        // Assumes a screen narrower than 3000: the wish is cut to the available width, and the
        // least size of 10 x 10 allows that cut. The height of 10 leaves the dialog at its lower
        // bound of 200.
        sized.setDialogWidget(new HintedWidget(QSize(3000, 10)));
        sized.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sized));
        QCOMPARE(sized.width(), available.width());
        QCOMPARE(sized.height(), 200);

        CommonDialog resized;
        resized.setDialogWidget(new QLabel("x"));
        // A size set before the first show counts as the creator's choice and must survive show()
        // unchanged.
        resized.resize(321, 234);
        resized.show();
        QVERIFY(QTest::qWaitForWindowExposed(&resized));
        QCOMPARE(resized.size(), QSize(321, 234));
    }
};

BRINDLE_TEST(TestCommonDialog)
#include "TestCommonDialog.moc"
