// The pages that edit a library and the dialog of a duplicate resolution condition.

#include "tests/tools/gallery/Gallery.h"

#include "app/library/MusicLibrary.h"
#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QMutexLocker>

#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>

namespace {

// A library as a new one starts: the program's defaults.
void restoreLibraryDefaults(MusicLibrary& library)
{
    {
        // Cache and defaults are shared by the whole program, so both change under one lock. The
        // inner block releases it before the library restores its settings.
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
    }
    library.restoreDefaultSettings();
}

// Loads the page from its library first, so the library must be fully set up before this call.
void showPage(GalleryCamera& camera, LibraryEditorDialogPage* page)
{
    page->load();
    page->resize(900, 720);
    camera.shoot(page);
}

// Searches depth first: a row is tested before its children, and its children before the next row.
// An invalid index means that the type is not in the tree.
QModelIndex galleryIndexOf(QAbstractItemModel const* model, QModelIndex const& parent, ModelDataType const& type)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        QVariant const value = index.data(Qt::UserRole);
        // Rows without a data type, such as headings, are passed over; converting them would give
        // a default value that might match by accident.
        if (value.userType() == qMetaTypeId<ModelDataType>() && value.value<ModelDataType>() == type)
            return index;
        QModelIndex const below = galleryIndexOf(model, index, type);
        if (below.isValid())
            return below;
    }
    return {};
}

} // namespace

GALLERY_SHOT(libraryRenamingPage)
{
    // Declared before the page, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the page goes first.
    FsMusicLibrary library;
    restoreLibraryDefaults(library);
    library.rootPath = QStringLiteral("/home/user/Music/My Sorted Music Folder");
    library.id = 1;
    LibraryAlbumRenamingSettingsPage page(&library);
    showPage(camera, &page);
}

GALLERY_SHOT(libraryTaggingPage)
{
    FsMusicLibrary library;
    restoreLibraryDefaults(library);
    library.id = 1;
    LibraryTaggingSettingsPage page(&library);
    showPage(camera, &page);
}

GALLERY_SHOT(duplicateConditionEditor)
{
    DuplicateResolutionConditionEditorDialog dialog;
    camera.shoot(&dialog, QStringLiteral("empty"));
    QModelIndex const index = galleryIndexOf(dialog.dataTypeBox()->model(), QModelIndex(), ModelDataType::audioAttribute(1));
    dialog.dataTypeBox()->setCurrentModelIndex(index);
    dialog.closerChoice()->setChecked(true);
    // The choices above were made by code, so the dialog is brought up to date explicitly before
    // the picture.
    dialog.updateGui();
    camera.shoot(&dialog, QStringLiteral("bitrate"));
}
