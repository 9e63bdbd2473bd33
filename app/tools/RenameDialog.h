#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QTimer>

class AudioFile;
class FilePatternEditorWidget;
class FileSystemPreviewWidget;

// Renames the selected files inside their folders to names made from a file name pattern. The
// preview shows the names OK gives (conflicts numbered and highlighted); nothing is renamed
// before OK, and the renaming is one undoable operation of the queue.
class RenameDialog : public CommonDialog
{
    Q_OBJECT

public:
    inline static QString const patternSetting = QStringLiteral("renameDialog/pattern");

    explicit RenameDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // The pattern as one tag script.
    QString fileNamePatternString() const;
    // Fills the target paths and the conflicting paths for the current selection; throws when
    // the pattern does not parse or its evaluation throws.
    void updateTargetFilePaths_E();

    // The files of the current selection in table order.
    static QList<AudioFile const*> selectedFiles();
    // The object of the file once it is moved to the target: the tags cloned, the attributes read
    // before kept (moving does not change the audio), owned by owner.
    static AudioFile* movedFile(AudioFile const* file, QString const& target, QObject* owner);
    // Half the primary screen, width 1200..1920, height 800..1080.
    static QSize preferredSize();

    FilePatternEditorWidget* patternEditor = nullptr;
    FileSystemPreviewWidget* previewWidget = nullptr;
    QTimer previewTimer;
    // The files of the last computation, in table order, and their targets.
    QList<AudioFile const*> previewFiles;
    QHash<AudioFile const*, QString> targetPaths;
    QSet<QString> conflictingPaths;
    // Files of the last computation that the pattern gave no name: they keep theirs.
    int unnamedFileCount = 0;

public slots:
    void updateGui();
    void updatePreview();
    void accept() override;
};
