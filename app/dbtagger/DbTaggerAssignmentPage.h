#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>

class AudioFile;
class DbAlbum;
class DbTaggerAssignmentDelegate;
class DbTaggerWizard;
class DbTrack;
class ExtTableWidget;
class ModelUpdateOperation;
class QToolButton;

// Which track of the chosen release each selected file receives: one row per file, in the order
// of the wizard's files. The wizard proposes an assignment by matching disc numbers, track numbers
// and titles; the user corrects it in the table, in the block dialog, or by moving tracks.
class DbTaggerAssignmentPage : public CommonDialogPage
{
    Q_OBJECT

public:
    DbTaggerAssignmentPage(DbTaggerWizard* wizard, QWidget* parent = nullptr);

    InputStatus inputStatus() const override;

    // One matching pass over the files without a track: a file gets the one track that the
    // evidence of the types (disc number, track number, title) singles out.
    void assignFilesToAlbum(QList<AudioFile const*> const& files, QList<TagItemType> const& types);
    // The form of a title that similar titles share; each title is made into it once.
    QString similarityKey(QString const& title);
    // The four passes, then, when they gave no file a track, the tracks in album order.
    void assignAll(QList<AudioFile const*> const& files);
    void updateTrack(int row);
    void swapTracks(int row1, int row2);
    // The update that gives each file with a track the track's metadata from the service; a child
    // of parent. Throws Exception when the lookup fails, leaving nothing behind.
    ModelUpdateOperation* createOperation_E(QObject* parent) const;

    DbTaggerWizard* wizard = nullptr;
    DbAlbum const* album = nullptr;
    bool updating = false;
    QHash<QString, QString> similarityKeys;
    QList<DbTrack const*> assignedTracks;
    ExtTableWidget* trackTableWidget = nullptr;
    DbTaggerAssignmentDelegate* trackDelegate = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* removeButton = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;


public slots:
    void updateGui();
    void onEditorClosed();
    void onEditButtonClicked();
    void onRemoveButtonClicked();
    void onUpButtonClicked();
    void onDownButtonClicked();

private:
    static constexpr unsigned int assignTracksId = 0xa5e12372;
    static constexpr unsigned int fileId = 0x2e108a13;
    static constexpr unsigned int durationId = 0xf7258b92;
    static constexpr unsigned int editId = 0x0559d66d;
    static constexpr unsigned int removeId = 0xe0199b15;
    static constexpr unsigned int upId = 0xc948213d;
    static constexpr unsigned int downId = 0x14a1ac17;
};
