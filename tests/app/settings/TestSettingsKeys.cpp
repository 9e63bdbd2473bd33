#include "app/settings/SettingsDialog.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/dialogs/CommonDialogSettingsPage.h"
#include "facetkit/widgets/SettingEditorWidget.h"
#include "tests/app/settings/SettingsTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSet>
#include <QtTest/QtTest>

namespace {

// The keys of the leaf elements of the defaults document; a repeated element counts once.
void collectLeaves(QDomElement const& element, QString const& path, QSet<QString>& leaves)
{
    bool hasChildElement = false;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        hasChildElement = true;
        collectLeaves(child, path.isEmpty() ? child.tagName() : path + '/' + child.tagName(), leaves);
    }
    if (!hasChildElement && !path.isEmpty())
        leaves.insert(path);
}

bool isUnder(QString const& key, QString const& prefix)
{
    return key == prefix || key.startsWith(prefix + '/');
}

// Defaults that no settings page edits, each for its reason.
QStringList const& keysWithoutEditor()
{
    static QStringList const keys = {
        // Read once at start-up; the start-up wizard clears it.
        QStringLiteral("firstStart"),
        // The time of the last automatic version check.
        QStringLiteral("lastVersionCheck"),
        // The main window's geometry, state and browsing memory, kept by the window itself.
        QStringLiteral("appMainWindow/geometry"),
        QStringLiteral("appMainWindow/state"),
        QStringLiteral("lastBrowsingPath"),
        // The switches of the hint and "did you know" boxes, set from the boxes.
        QStringLiteral("showHints"),
        QStringLiteral("showAutoTaggerHint"),
        // The music libraries and their defaults, edited by the library dialogs.
        QStringLiteral("libraries"),
        QStringLiteral("library"),
        // What the add-to-library wizard remembers.
        QStringLiteral("addToLibraryWizard"),
        // The named update sets, edited by their own dialog.
        QStringLiteral("updateSets"),
        // The providers' order is fixed by the program.
        QStringLiteral("artwork/download/providers"),
        // Addresses of the web service that replace the built-in ones, for tests and staging.
        QStringLiteral("server/liveApiUrl"),
        QStringLiteral("server/testApiUrl"),
        // Options of the tag library that no page shows.
        QStringLiteral("tagging/opus"),
        QStringLiteral("tagging/vorbisComment"),
    };
    return keys;
}

} // namespace

class TestSettingsKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestUtil::TestHome> _home;

private slots:
    void initTestCase() { _home = std::make_unique<SettingsTestUtil::TestHome>(); }
    void cleanupTestCase() { _home.reset(); }
    void init() { SettingsTestUtil::resetSettings(); }

    // The pages store exactly the keys that have defaults, with the exceptions named above.
    void editorKeysMatchTheDefaults()
    {
        QSet<QString> leaves;
        QDomDocument const defaults = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
        collectLeaves(defaults.documentElement(), QString(), leaves);

        SettingsDialog dialog;
        QSet<QString> covered;
        QStringList faults;
        for (CommonDialogSettingsPage* page : dialog.settingsPages()) {
            page->load();
            for (SettingEditorWidget const* editor : page->settingEditors) {
                QString const key = editor->key();
                QStringList keys{key};
                if (qobject_cast<UpdateSetSettingEditorWidget const*>(editor))
                    keys = QStringList{key + QStringLiteral("/type"), key + QStringLiteral("/data")};
                for (QString const& one : keys) {
                    covered.insert(one);
                    // Without the key the built-in written-tag lists apply.
                    if (!leaves.contains(one) && one != QStringLiteral("tagging/writtenTagTypes"))
                        faults << QStringLiteral("editor without default: ") + one;
                }
            }
        }
        for (QString const& leaf : leaves) {
            if (covered.contains(leaf))
                continue;
            bool const excused = std::any_of(keysWithoutEditor().cbegin(), keysWithoutEditor().cend(),
                                             [&leaf](QString const& prefix) { return isUnder(leaf, prefix); });
            if (!excused)
                faults << QStringLiteral("default without editor: ") + leaf;
        }
        std::sort(faults.begin(), faults.end());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The two locales have an empty default.
        QVERIFY(leaves.contains(QStringLiteral("locale")));
        QVERIFY(leaves.contains(QStringLiteral("preferredLocale")));
    }
};

BRINDLE_TEST(TestSettingsKeys)
#include "TestSettingsKeys.moc"
