/*
 * Builds the cover editor's actions from a table and carries out what they trigger. The
 * constructor creates the action tree once; updateActions then decides from the editor's mode,
 * files and current position what is shown and enabled. A handler checks its own preconditions,
 * gathers input through a dialog, the clipboard or a file, changes the covers through the editor
 * and closes the change with finishEdit, whose text names the command. The table, the handler list
 * and the rule list are all indexed by Command, so a new command needs a row at the same place in
 * each.
 */
#include "app/editors/ArtworkEditorCommands.h"
#include "app/model/CountedText.h"
// The album cover editor's commands: their actions, when they are shown and enabled, and what
// each does, including the dialogs the commands open.

#include "app/editors/ArtworkConverterDialog.h"
#include "app/editors/ArtworkDataTransfer.h"
#include "app/editors/ArtworkDetailsWidget.h"
#include "app/editors/ArtworkResizeDialog.h"
#include "app/editors/ArtworkStorageDialog.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModelDataType.h"
#include "app/shell/common/ActionTree.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/UserNotification.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtGui/QClipboard>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <memory>

namespace {

// These ids select texts through UiString. Those ending in TitleId head a dialog, while the ones
// for adding, cutting, pasting, removing, reordering and editing properties take the selected
// files as argument and go to finishEdit.
unsigned int const artworkImageFilesId = 0xa22e7fbb;
unsigned int const addCoverTitleId = 0xdaddc41d;
unsigned int const addCoverId = 0x7f507371;
unsigned int const saveCoverTitleId = 0xf69feaee;
unsigned int const cutCoverId = 0x60cd310f;
unsigned int const pasteCoverId = 0x88ab4a25;
unsigned int const removeCoverId = 0x6ce0c64d;
unsigned int const reorderTitleId = 0x43c57a3c;
unsigned int const reorderLabelId = 0x54986456;
unsigned int const reorderCoverId = 0x873c4dcc;
unsigned int const fullSizeTitleId = 0x026e024e;
unsigned int const closeId = 0x308f19fb;
unsigned int const propertiesTitleId = 0x5e32e612;
unsigned int const editPropertiesId = 0x0efa4ed3;
unsigned int const artworkOnlySomeFilesId = 0x71180ba0;

// One command's row: the ids of its group, text and help text, and the name its icon is looked up
// by. The group id serves both as the group's title and as the key that gathers commands into one
// subtree.
struct ArtworkCommandText
{
    unsigned int group; // 0: none
    unsigned int text;
    unsigned int whatsThis;
    char const* icon;
};

// In the order of ArtworkEditorCommands::Command.
ArtworkCommandText const artworkCommandTexts[ArtworkEditorCommands::CommandCount] = {
    {0x5196db35, 0x6807511e, 0xa42de36a, "internet"},
    {0x5196db35, 0xf1e07531, 0xc07811a6, "addImage"},
    {0x5196db35, 0x558eeaef, 0x8e7ae16f, "saveImage"},
    {0x0559d66d, 0x49e68653, 0x42d7b1f5, "cut"},
    {0x0559d66d, 0x07c07c33, 0x61cb4b96, "copy"},
    {0x0559d66d, 0x4367151f, 0x3589f998, "paste"},
    {0x0559d66d, 0xe0199b15, 0x77e9c512, "remove"},
    {0x70e3018c, 0x523c9aa7, 0xc676f3ce, "resizeImage"},
    {0x70e3018c, 0xfc4d12ce, 0xde7dd73d, "convertImage"},
    {0x70e3018c, 0x34214c7a, 0xec738daf, "reorderImage"},
    {0x70e3018c, 0xe15abdd3, 0xe538bdf2, "harddisc"},
    {0x7952b989, 0x7952b989, 0xbc532876, "list"},
    {0x7952b989, 0x76c88e9f, 0xd88080af, "zoomIn"},
    {0, 0x19c530c9, 0x740ca895, "dragDrop"},
};

} // namespace

// The editor has to be stored before createActions runs, because the tree and the actions take it
// as their parent.
ArtworkEditorCommands::ArtworkEditorCommands(ArtworkTagEditorWidget* editor)
    : QObject(editor)
    , _editor(editor)
{
    createActions();
}

// Walks the table once and creates a group's subtree at the first row that names it. The first
// three rows share an id, so the first creates the subtree and the next two join it; groups thus
// appear in table order.
void ArtworkEditorCommands::createActions()
{
    _actionTree = new ActionTree(toUiString(TagItemType::Artwork).toString(true), _editor);
    QHash<unsigned int, ActionTree*> groups;
    using Slot = void (ArtworkEditorCommands::*)();
    // Same order as the table. The last entry is null because its row has no group, and the loop
    // leaves such a row before it reads the handler.
    Slot const handlers[CommandCount] = {
        &ArtworkEditorCommands::onDownloadArtwork, &ArtworkEditorCommands::onImportArtwork,
        &ArtworkEditorCommands::onExportArtwork,   &ArtworkEditorCommands::onCutArtwork,
        &ArtworkEditorCommands::onCopyArtwork,     &ArtworkEditorCommands::onPasteArtwork,
        &ArtworkEditorCommands::onRemoveArtwork,   &ArtworkEditorCommands::onResizeArtwork,
        &ArtworkEditorCommands::onConvertArtwork,  &ArtworkEditorCommands::onReorderArtwork,
        &ArtworkEditorCommands::onRelocateArtwork, &ArtworkEditorCommands::onShowArtworkInfo,
        &ArtworkEditorCommands::onShowArtworkImage, nullptr,
    };
    for (int i = 0; i < CommandCount; ++i) {
        ArtworkCommandText const& text = artworkCommandTexts[i];
        QAction* action = ActionUtil::createAction(IconProvider::icon(text.icon), UiString(text.text).toString(true),
                                                   UiString(text.whatsThis).toString(true), QKeySequence(), _editor);
        _actions[i] = action;
        // An action without a group stays out of the tree and is connected to nothing here. With
        // its signals blocked, triggering it has no effect on listeners, yet it remains in
        // _actions, so updateActions can treat it like the others.
        if (!text.group) {
            action->blockSignals(true);
            continue;
        }
        ActionTree* group = groups.value(text.group, nullptr);
        if (!group) {
            group = new ActionTree(UiString(text.group).toString(true), _actionTree);
            groups.insert(text.group, group);
            _actionTree->addChildTree(group);
        }
        group->addAction(action, this, handlers[i]);
    }
}

// Applies the rule table to the actions. It computes no state of its own about the image: the
// caller passes hasImage, so it has to be called again whenever image, position, files or
// clipboard change.
void ArtworkEditorCommands::updateActions(bool hasImage)
{
    bool const multi = _editor->isMultiMode();
    bool const dock = _editor->editorType() == TagEditorType::Dock;
    bool const files = _editor->values().fileCount() != 0;
    // Each condition includes the one before: image implies position, and position implies files.
    // A rule therefore needs to name only the strongest one.
    bool const position = files && _editor->editState().currentIndex() != -1;
    bool const image = position && hasImage;
    struct Rule
    {
        bool visible;
        bool enabled;
    };
    // Each row gives visible, then enabled, in the order of Command. Reordering needs at least two
    // covers, and downloading needs the dock as well as a downloadCommand that is set.
    Rule const rules[CommandCount] = {
        {multi, files && dock && downloadCommand},
        {multi, files},
        {true, image},
        {multi, image},
        {true, image},
        {multi, files && _editor->dataTransfer()->isPasteAcceptable()},
        {multi, position},
        {true, position},
        {true, position},
        {multi, files && _editor->values().indexCount() > 1},
        {true, position},
        {dock, position},
        {true, image},
        {true, true},
    };
    for (int i = 0; i < CommandCount; ++i) {
        _actions[i]->setVisible(rules[i].visible);
        _actions[i]->setEnabled(rules[i].enabled);
    }
}

// Repeats the conditions of the enabled rule, so a call while the action's state is out of date
// does nothing, and an unset downloadCommand is never called.
void ArtworkEditorCommands::onDownloadArtwork()
{
    if (_editor->editorType() != TagEditorType::Dock || _editor->values().fileCount() == 0 || !downloadCommand)
        return;
    downloadCommand(_editor);
}

void ArtworkEditorCommands::onImportArtwork()
{
    if (_editor->values().fileCount() == 0)
        return;
    QStringList formats;
    for (QString const& format : ImageUtil::supportedReadFormats())
        formats.append(format.toLower());
    // Both arguments are replaced in one pass, so a percent sign in the text cannot be taken for a
    // placeholder. Formats png and jpg give "(*.png *.jpg)" after the text.
    QString const filter =
        QStringLiteral("%1 (*.%2)").arg(UiString(artworkImageFilesId).toString(true), formats.join(QStringLiteral(" *.")));
    QString const path = QDir::fromNativeSeparators(IUserPrompt::instance()->openFileName(
        _editor, UiString(addCoverTitleId).toString(true), _editor->uniformFolderPath(), filter));
    if (path.isEmpty())
        return;
    CodedImage image(path);
    // An image without bytes ends the import before anything is inserted, so no edit is recorded.
    // The same holds after reprocessing below.
    if (image.data().isEmpty())
        return;
    if (Settings::boolValue(ImageHandler::reprocessFileArtworkSetting)) {
        image = ImageHandler::processArtworkImage(image);
        if (image.data().isEmpty())
            return;
    }
    ArtworkTagItem const item(image, ArtworkTagType::FrontCover, QString());
    // The new cover goes in at the current position: index 2 stays 2, while -1, meaning no cover
    // yet, becomes 0.
    _editor->insertTagItemIndex(&item, qMax(_editor->editState().currentIndex(), 0));
    _editor->finishEdit(UiString(addCoverId).arg(_editor->selectedFilesText()).toString(false));
}

// Works only on an image common to the selected files. When the images differ, currentUniformImage
// is empty and the command ends before asking for a path.
void ArtworkEditorCommands::onExportArtwork()
{
    CodedImage const image = _editor->editState().currentUniformImage();
    if (image.data().isEmpty())
        return;
    QString const filter = QStringLiteral("%1 (*.%2)").arg(UiString(artworkImageFilesId).toString(true), image.fileExtension());
    QString const path = QDir::fromNativeSeparators(IUserPrompt::instance()->saveFileName(
        _editor, UiString(saveCoverTitleId).toString(true), _editor->uniformFolderPath(), filter));
    if (path.isEmpty())
        return;
    BufferedLogger logger;
    try {
        // The image's stored bytes are written as they are, so exporting does not encode the
        // picture again.
        FileStream::writeFile_E(path, image.data());
    } catch (Exception const&) {
        LogMessageDialog::showDialog(&logger, _editor);
    }
}

void ArtworkEditorCommands::onCopyArtwork()
{
    _editor->dataTransfer()->copyToClipboard();
}

// Removes the cover at the current position and tells whether there was one. It leaves finishEdit
// to the caller, so that cut and remove can each record a single edit under their own text.
bool ArtworkEditorCommands::removeCurrent()
{
    int const current = _editor->editState().currentIndex();
    if (current < 0 || current >= _editor->values().indexCount())
        return false;
    _editor->removeTagItemIndex(current);
    return true;
}

// The copy comes first and its result is checked: if it fails, the cover stays where it is.
void ArtworkEditorCommands::onCutArtwork()
{
    // One edit, under the cut's own undo text.
    if (!_editor->dataTransfer()->copyToClipboard() || !removeCurrent())
        return;
    _editor->finishEdit(UiString(cutCoverId).arg(_editor->selectedFilesText()).toString(false));
}

// The edit is finished only when something was inserted; clipboard content that yields no cover
// leaves no edit behind.
void ArtworkEditorCommands::onPasteArtwork()
{
    if (_editor->dataTransfer()->insertMimeDataItems(QApplication::clipboard()->mimeData()))
        _editor->finishEdit(UiString(pasteCoverId).arg(_editor->selectedFilesText()).toString(false));
}

void ArtworkEditorCommands::onRemoveArtwork()
{
    if (removeCurrent())
        _editor->finishEdit(UiString(removeCoverId).arg(_editor->selectedFilesText()).toString(false));
}

// The dialog counts positions from 1, the editor from 0. With four covers and the second one
// current, the dialog starts at 2 in the range 1 to 4; entering 4 gives target 3.
void ArtworkEditorCommands::onReorderArtwork()
{
    int const current = _editor->editState().currentIndex();
    if (current < 0)
        return;
    int const count = _editor->values().indexCount();
    std::unique_ptr<QInputDialog> dialog(new QInputDialog(_editor));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setWindowTitle(UiString(reorderTitleId).toString(true));
    dialog->setLabelText(UiString(reorderLabelId).arg(qlonglong(count)).toString(true));
    dialog->setIntRange(1, count);
    dialog->setIntStep(1);
    dialog->setIntValue(current + 1);
    if (IUserPrompt::instance()->exec(dialog.get()) != QDialog::Accepted)
        return;
    // The value has to be read before the dialog is destroyed on the next line.
    int const target = dialog->intValue() - 1;
    dialog.reset();
    // Accepting the unchanged position must not create an edit, so it ends here like a target out
    // of range.
    if (target < 0 || target >= count || target == current)
        return;
    _editor->moveTagItemIndex(current, target);
    _editor->finishEdit(UiString(reorderCoverId).arg(_editor->selectedFilesText()).toString(false));
}

void ArtworkEditorCommands::onShowArtworkImage()
{
    CodedImage const image = _editor->editState().currentUniformImage();
    if (image.data().isEmpty())
        return;
    std::unique_ptr<CommonDialog> dialog(new CommonDialog(_editor));
    dialog->setWindowIcon(IconProvider::icon("zoomIn"));
    dialog->setWindowTitle(UiString(fullSizeTitleId).toString(true));
    auto* scrollArea = new QScrollArea;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image.image()));
    label->adjustSize();
    scrollArea->setWidget(label);
    dialog->setDialogWidget(scrollArea);
    // The layout holds the dialog at its size hint, so the user cannot resize it and the scroll
    // area's minimum size below determines how large it gets.
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    dialog->cancelButton->hide();
    dialog->okButton->setText(UiString(closeId).toString(true));
    // Leaves 100 pixels of the available screen free in each direction. On 1920 by 1080, an image
    // of 3000 by 600 with a frame width of 1 gets an area of 1820 by 602 and scrolls sideways.
    QSize const available = LayoutUtil::availableGeometry(_editor).size() - QSize(100, 100);
    int const frame = 2 * scrollArea->frameWidth();
    scrollArea->setMinimumSize(qMin(label->width() + frame, available.width()),
                               qMin(label->height() + frame, available.height()));
    IUserPrompt::instance()->exec(dialog.get());
}

// Shows the properties of the current cover in a dialog whose widget works on the editor's own
// state. Accepting writes the values and finishes one edit; any other ending puts the earlier
// state back.
void ArtworkEditorCommands::onShowArtworkInfo()
{
    ArtworkEditState& state = _editor->editState();
    if (_editor->editorType() != TagEditorType::Dock || !state.currentData())
        return;
    // A copy, not a reference: it must keep the old values while the dialog is open. Qt's implicit
    // sharing keeps it cheap, since the image tables are duplicated only when one side changes.
    ArtworkEditState::InternalData const saved = *state.currentData();
    int const position = state.currentIndex();
    std::unique_ptr<CommonDialog> dialog(new CommonDialog(_editor));
    dialog->setWindowIcon(IconProvider::icon("list"));
    dialog->setWindowTitle(UiString(propertiesTitleId).toString(true));
    auto* details = new ArtworkDetailsWidget(_editor);
    details->createGui();
    dialog->setDialogWidget(details);
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    details->updateGui();
    int const covers = _editor->coverFileCount();
    int const files = _editor->selection().audioFiles().size();
    // Tells the user when some selected files have no cover here. With 12 files and 9 covers, the
    // text receives 9 and 12, while its id is chosen from 9 and 3.
    if (covers < files) {
        dialog->setUserNotifications(
            {UserNotification(MessageType::Info, UiString(CountedText::id(artworkOnlySomeFilesId, {covers, files - covers})).arg(qlonglong(covers)).arg(qlonglong(files)).toString(true))});
    }
    if (IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted) {
        // The widget was handed to the dialog, so its values must be taken before the dialog is
        // reset. The editor is refreshed afterwards, from the state just written.
        details->updateData();
        dialog.reset();
        _editor->updateGui();
        _editor->finishEdit(UiString(editPropertiesId).arg(_editor->selectedFilesText()).toString(false));
        return;
    }
    dialog.reset();
    // The position is looked up again by index instead of through a pointer kept from before the
    // dialog, and nothing is restored if it no longer exists.
    if (ArtworkEditState::InternalData* d = state.data(position))
        *d = saved;
    _editor->updateGui();
}

// The details are committed before the dialog runs, so that it starts from a state that includes
// them. Converting and relocating below depend on the same order.
void ArtworkEditorCommands::onResizeArtwork()
{
    _editor->commitDetails();
    ArtworkResizeDialog::run(_editor);
}

void ArtworkEditorCommands::onConvertArtwork()
{
    _editor->commitDetails();
    ArtworkConverterDialog::run(_editor);
}

void ArtworkEditorCommands::onRelocateArtwork()
{
    _editor->commitDetails();
    ArtworkStorageDialog::run(_editor);
}
