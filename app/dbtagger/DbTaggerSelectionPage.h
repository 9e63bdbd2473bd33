#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QList>
#include <QtCore/QSize>

class DbAlbum;
class DbAlbumGroup;
class DbArtist;
class DbTaggerWizard;
class ExtTableWidget;
class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedLayout;
class QTreeView;

// The choice of an artist, a release group and one release of it from a search result. The
// releases of a group are fetched from the service the first time the group becomes current; the
// release that fits the selected files best is preselected.
class DbTaggerSelectionPage : public CommonDialogPage
{
    Q_OBJECT

public:
    DbTaggerSelectionPage(DbTaggerWizard* wizard, QWidget* parent = nullptr);

    InputStatus inputStatus() const override;

    // A caption in column 1 and an empty value label in column 2 of the row; returns the value
    // label, which shows its text as plain text.
    QLabel* createInfoLabel(QGridLayout* grid, int row, QString const& caption);
    // Rebuilds the album table from the artist and studio filters, then takes over the current row.
    void updateAlbumList(bool sortByDefault);
    void updateAlbumInfo();
    // Lets the user pick another release of the current group.
    void selectAlbumVersion();
    // The best release of the list for that many files: the regular status first, then (from four
    // files on) the fitting track counts, then the rating weight; the earlier of equals.
    static DbAlbum* preferredAlbum(QList<DbAlbum*> const& albums, int fileCount);
    static bool isStudioAlbum(DbAlbumGroup const* group);

    DbTaggerWizard* wizard = nullptr;
    QList<DbAlbumGroup*> albumGroups;
    QList<DbArtist*> artists;
    DbAlbumGroup* currentAlbumGroup = nullptr;
    DbAlbum* currentAlbum = nullptr;
    bool studioAlbumsOnly = true;
    bool updatingLists = false;
    QListWidget* artistListWidget = nullptr;
    QListWidgetItem* variousArtistsItem = nullptr;
    ExtTableWidget* albumTableWidget = nullptr;
    QCheckBox* studioAlbumsCheckBox = nullptr;
    QStackedLayout* albumInfoLayout = nullptr;
    QLabel* artistInfoLabel = nullptr;
    QLabel* albumInfoLabel = nullptr;
    QLabel* formatInfoLabel = nullptr;
    QLabel* trackCountInfoLabel = nullptr;
    QLabel* releaseDateInfoLabel = nullptr;
    QLabel* releaseCountryInfoLabel = nullptr;
    QLabel* typeInfoLabel = nullptr;
    QLabel* albumVersionLabel = nullptr;
    QTreeView* trackTreeView = nullptr;
    // The release-version dialog while it runs.
    QDialog* versionDialog = nullptr;

    // The release-version dialog's size when its columns need no more and the screen has room.
    inline static QSize const versionDialogSize{700, 400};

    inline static unsigned int const versionHeadingId = 0x6884a89d;

signals:
    void albumGroupLookupError();

public slots:
    void onFilterChanged();
    void onCurrentAlbumChanged();
    void onAlbumVersionLinkClicked();

private:
    void showAlbum(DbAlbum* album);
    // Fetches the releases of the group from the service; false when that failed.
    bool fetchAlbums(DbAlbumGroup* group);

    static constexpr unsigned int selectAlbumId = 0x220e5b01;
    static constexpr unsigned int artistListId = 0xb35439bb;
    static constexpr unsigned int albumListId = 0x8c5bb138;
    static constexpr unsigned int yearId = 0x658ad621;
    static constexpr unsigned int typeId = 0x2f8177a1;
    static constexpr unsigned int studioAlbumsOnlyId = 0xdde0ba71;
    static constexpr unsigned int albumInformationId = 0x2359be4c;
    static constexpr unsigned int notAvailableId = 0x7d0a7ea3;
    static constexpr unsigned int formatId = 0x7409f991;
    static constexpr unsigned int releaseCountryId = 0x1d409011;
    static constexpr unsigned int multipleVersionsId = 0xe27baf6f;
    static constexpr unsigned int pickOtherVersionId = 0x84bfaffc;
    static constexpr unsigned int trackListId = 0x61defb06;
    static constexpr unsigned int unknownId = 0x9b9fc2ba;
};
