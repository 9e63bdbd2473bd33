// The settings dialog with each of its pages, the data-type pickers and the update-set dialogs.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/ModelDataType.h"
#include "app/model/UpdateSet.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/common/UpdateSetConfigDialog.h"
#include "app/shell/common/UpdateSetEditorDialog.h"
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

// Photographs the settings dialog page by page, the ordered list of data types with its add
// dialog, and the update-set selector with the dialogs reached from it. Shots that depend on
// stored settings begin with a ProgramSettings, which swaps HOME and the shared settings documents
// until it goes out of scope, and then write extra named sets into them. A dialog opened by a
// click arrives in camera.execHandler, so the handler has to be set before the call that opens the
// dialog; it takes the picture and returns the dialog's result code.
ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

// The program's defaults under an empty user document, in a home of its own, for one shot.
class ProgramSettings
{
public:
    ProgramSettings()
        : _savedHome(qgetenv("HOME"))
    {
        // _home is declared first, so the temporary folder exists by now. HOME changes before the
        // documents do, so that paths worked out from it later lead there.
        qputenv("HOME", _home.path().toLocal8Bit());
        QMutexLocker lock(&Settings::_mutex);
        // Values cached from the previous documents would otherwise outlive the swap.
        Settings::_cache.clear();
        // Copies of a QDomDocument share one tree, so this keeps the old defaults alive while
        // defaultSettings() is pointed at another tree.
        _savedDefaults = Settings::defaultSettings();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
        Settings::settings() =
            XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        UpdateSet::reloadUpdateSetMap();
    }
    ~ProgramSettings()
    {
        {
            QMutexLocker lock(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::defaultSettings() = _savedDefaults;
            // Only the defaults were saved. The user document is left empty, not as it was before
            // the constructor ran.
            Settings::settings() =
                XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        }
        UpdateSet::reloadUpdateSetMap();
        // Members are destroyed after this body, so HOME has stopped naming the temporary folder
        // when _home deletes it.
        qputenv("HOME", _savedHome);
    }

private:
    QTemporaryDir _home;
    QByteArray _savedHome;
    QDomDocument _savedDefaults;
};

// Two named sets, so that lists show more than the built-in one.
void addNamedSets(bool german)
{
    UpdateSet names(-1, german ? QStringLiteral("Nur Namen") : QStringLiteral("Names only"),
                    {{tag(TagItemType::Artist), UpdateType::UpdateAlways},
                     {tag(TagItemType::Title), UpdateType::UpdateAlways}});
    // The set goes into whatever settings are in force, so callers create their ProgramSettings
    // first.
    names.writeToSettings();
    UpdateSet covers(-1, german ? QStringLiteral("Cover und Jahr") : QStringLiteral("Covers and year"),
                     {{tag(TagItemType::Artwork), UpdateType::UpdateIfBetter},
                      {tag(TagItemType::ReleaseDate), UpdateType::UpdateIfEmpty}});
    covers.writeToSettings();
}

} // namespace

// Every page of the settings dialog, numbered in tree order.
GALLERY_SHOT(settingsDialog)
{
    // Declared before the dialog and therefore destroyed after it: the dialog lives entirely on
    // the substituted settings.
    ProgramSettings settings;
    addNamedSets(camera.language() == QLatin1String("de"));
    SettingsDialog dialog;
    dialog.show();
    int number = 0;
    for (QTreeWidgetItemIterator it(dialog.navigationTree); *it; ++it) {
        // Every item of the tree must have its page in navigationItems, because the pointer is
        // used without a check.
        CommonDialogPage* page = dialog.navigationItems.value(*it);
        dialog.setCurrentPage(page);
        QString const name = page->identifier.isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                                        : page->identifier;
        // The counter rises before it is formatted and is padded to two digits: the third page
        // gets "03-" and its name, so the shots sort in tree order up to 99.
        QString const shot = QStringLiteral("%1-%2").arg(++number, 2, 10, QLatin1Char('0')).arg(name);
        camera.shoot(&dialog, shot);
        // A page taller than the dialog: its end too.
        QScrollArea* area = nullptr;
        // Climbs from the page towards the window and stops at the nearest scroll area; area stays
        // null for a page that lies in none.
        for (QWidget* ancestor = page->parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget())
            area = qobject_cast<QScrollArea*>(ancestor);
        // A maximum of 0 means that the page fits, and one shot is enough.
        if (area && area->verticalScrollBar()->maximum() > 0) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            camera.shoot(&dialog, shot + QStringLiteral("-end"));
            // Back to the top, in case the next page is shown in the same scroll area.
            area->verticalScrollBar()->setValue(0);
        }
    }
}

// The ordered list of the column settings and its add dialog, which offers only unlisted types.
GALLERY_SHOT(dataTypeList)
{
    ModelDataTypeListWidget list;
    list.setAvailableDataTypes(ModelDataType::allDataTypes());
    list.setDataTypeModelFlags(NonTextItems);
    list.setDataTypes({ModelDataType::fileAttribute(int(FileAttributeType::FileName)), tag(TagItemType::Title),
                       tag(TagItemType::Artist), tag(TagItemType::Album)});
    list.resize(420, 300);
    camera.shoot(&list);
    camera.execHandler = [&camera](QDialog* dialog) {
        // Genre is not among the four types set above, so the add dialog can offer it.
        if (auto* tree = dialog->findChild<ModelDataTypeTreeView*>())
            tree->setChecked(tree->itemForDataType(tag(TagItemType::Genre)), true);
        camera.shoot(dialog, QStringLiteral("add"));
        return int(QDialog::Rejected);
    };
    list.addButton()->click();
}

// The selector of update sets in both modes, the configuration dialog and the editor of one set.
GALLERY_SHOT(updateSets)
{
    ProgramSettings settings;
    addNamedSets(camera.language() == QLatin1String("de"));
    UpdateSetSelectorWidget selector(true, ShowUpdateTypes, NonTextItems);
    selector.treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    selector.resize(640, 520);
    camera.shoot(&selector, QStringLiteral("predefined"));
    // Unlike the sets of addNamedSets this one has no name and is not written to the settings;
    // selecting it brings up the selector's other mode.
    UpdateSet manual(-1, QString(),
                     {{tag(TagItemType::Artwork), UpdateType::KeepExistingAddNew},
                      {tag(TagItemType::Album), UpdateType::UpdateIfEmpty}});
    selector.setSelectedUpdateSet(manual);
    camera.shoot(&selector, QStringLiteral("manual"));

    // This handler is entered twice, the second time from within the first. For the configuration
    // dialog the cast succeeds, and the edit click below opens the editor; for the editor the cast
    // gives null, so it is only photographed and the nesting ends.
    camera.execHandler = [&camera](QDialog* dialog) {
        auto* config = qobject_cast<UpdateSetConfigDialog*>(dialog);
        camera.shoot(dialog, config ? QStringLiteral("config") : QStringLiteral("editor"));
        if (config) {
            // Rows count from 0, so this is the second entry; the sets of addNamedSets make sure
            // that the list has more than the built-in one.
            config->listEditor->listWidget->setCurrentRow(1);
            config->listEditor->onEditButtonClicked();
        }
        return int(QDialog::Rejected);
    };
    selector.onConfigureLinkClicked();
}
