#pragma once

#include "app/script/CapitalizationStyle.h"
#include "app/shell/common/ActionTree.h"

class AudioFileSelection;
class ModelUpdateOperation;
class QAction;
class QObject;
class QWidget;

// The command tree "tools": the taggers, the text processing tools (capitalisation and the text
// processing dialog's modes) and the file processing tools. Apart from capitalisation every
// command opens a dialog of another part of the program; a command without its dialog exists and
// stays disabled.
class ToolsActions : public ActionTree
{
    Q_OBJECT

public:
    explicit ToolsActions(QObject* parent);
    ~ToolsActions() override;

    void updateActions() override;
    // Whether the selection allows the command; rectangular tells whether the table's selected
    // cells form one rectangle.
    static bool allowsCommand(QAction const* action, AudioFileSelection const& selection, bool rectangular);

    static QAction* databaseTaggerAction();
    static QAction* filenameTaggerAction();
    // A drop-down command: its menu holds one action per style, the style as the action's data.
    static QAction* capitalizeAction();
    static QAction* insertSequenceAction();
    static QAction* insertTextAction();
    static QAction* overwriteTextAction();
    static QAction* removeTextAction();
    static QAction* moveToFolderAction();
    static QAction* copyToFolderAction();
    static QAction* renameAction();

    // Runs the text processing dialog in the mode (a TextProcessingDialog::Mode) over the main
    // window's current selection and its operation queue.
    static void processText(int mode);
    // The cover editor's download: with internet access allowed and cover downloading on, the
    // database tagger in its cover mode over the window; with internet access off only its
    // question; with downloading off the question whether to open its settings.
    static void downloadArtwork(QWidget* editor);
    inline static unsigned int const enableArtworkDownloadId = 0x1664e750;

    // The most files the file name tagger works on at once.
    static constexpr int maximumFilenameTaggerFiles = 500;

    // Adds a style to the menu of the capitalisation command.
    void addCapitalizeMenuAction(QString const& text, CapitalizationStyle style);

    // The operation that gives every value of the selected string fields the style, owned by
    // parent; null when the selection holds no such value (other cells are left alone).
    static ModelUpdateOperation* capitalizeOperation(AudioFileSelection const& selection, CapitalizationStyle style,
                                                     QObject* parent);

public slots:
    void onDatabaseTagger();
    void onFilenameTagger();
    // The style comes from the triggering menu action's data.
    void onCapitalize();
    void onInsertSequence();
    void onInsertText();
    void onOverwriteText();
    void onRemoveText();
    void onMoveToFolder();
    void onCopyToFolder();
    void onRename();

private:
    static constexpr unsigned int toolsId = 0x73e899df;
    static constexpr unsigned int taggingToolsId = 0x7b159068;
    static constexpr unsigned int textProcessingToolsId = 0x3e6f23cb;
    static constexpr unsigned int automaticCapitalizationId = 0xf2f0e411;
    static constexpr unsigned int allLowerCaseId = 0x97c4fe14;
    static constexpr unsigned int firstLetterOnlyId = 0x469c459b;
    static constexpr unsigned int firstLetterOfEachWordId = 0xe8fb1727;
    static constexpr unsigned int allUpperCaseId = 0xe198d24b;
    static constexpr unsigned int fileProcessingToolsId = 0x2b477925;
    static constexpr unsigned int fileTaggerFileLimitId = 0xd17bf661;
};
