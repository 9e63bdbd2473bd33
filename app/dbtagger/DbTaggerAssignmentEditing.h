#pragma once

#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/itemviews/ExtItemDelegate.h"

#include <QtCore/QList>

class DbAlbum;
class DbAlbumModel;
class DbTrack;
class QToolButton;
class QTreeView;

// The in-table editor of a file's track: a combo box over the release's discs and tracks as a
// tree, with an empty first entry for no track. Writes into the page's assignment list.
class DbTaggerAssignmentDelegate : public ExtItemDelegate
{
    Q_OBJECT

public:
    DbTaggerAssignmentDelegate(QList<DbTrack const*>* assignedTracks, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

    QList<DbTrack const*>* assignedTracks = nullptr;
    DbAlbumModel* albumModel = nullptr;
};

// Gives a block of consecutive files consecutive tracks of the release: the block of highlighted
// tracks slides along the release with the up and down buttons.
class DbTaggerAssignmentEditorDialog : public CommonDialog
{
    Q_OBJECT

public:
    // For the rows firstRow .. firstRow + rowCount - 1 of the list.
    DbTaggerAssignmentEditorDialog(QList<DbTrack const*>* assignedTracks, DbAlbum const* album, int firstRow,
                                   int rowCount, QWidget* parent = nullptr);

    QList<DbTrack const*>* assignedTracks = nullptr;
    int firstRow = 0;
    QList<DbTrack const*> albumTracks;
    int firstTrack = 0;
    int blockSize = 0;
    DbAlbumModel* albumModel = nullptr;
    QTreeView* trackTreeView = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

    inline static unsigned int const headingId = 0x2a19139a;

public slots:
    void updateGui();
    void onUpButtonClicked();
    void onDownButtonClicked();
    void accept() override;

private:
    static constexpr unsigned int upId = 0xc948213d;
    static constexpr unsigned int downId = 0x14a1ac17;
};
