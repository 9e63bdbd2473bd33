// The naming tools in the gallery: the rename dialog with a name conflict, the copy dialog with a
// three-level folder pattern, and the simple pattern editor with its popup open.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/CopyMoveDialog.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "app/tools/RenameDialog.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QVBoxLayout>

namespace {

// Each entry "relative path=album|album artist|artist|compilation|title": a small file on disk and a
// tagged file object in the table of the window, all selected.
void loadFiles(TestMainWindow& window, QString const& folder, QStringList const& entries)
{
    QList<AudioFile*> files;
    for (QString const& entry : entries) {
        // The path is all before the first "=", the description all after it, so a later "=" stays
        // part of the tags.
        QString const path = folder + QLatin1Char('/') + entry.section(QLatin1Char('='), 0, 0);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // One byte is enough: the tags come from the description, not from the file.
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        files.append(AppTestUtil::taggedFile(path, entry.section(QLatin1Char('='), 1), nullptr));
    }
    auto* insert = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
    insert->setAudioFiles(files);
    window.operationQueue()->apply(insert);
    // Empties the queue after the load, so inserting the files is not left as a step to undo.
    window.operationQueue()->clear();
    // Comes after the insertion, when the rows exist. The dialogs get no file list from the shots,
    // so they depend on this selection.
    window.selectAll();
}

QStringList album()
{
    // The fourth entry has the artist, title, folder and ending of the first. A name made of
    // artist and title is therefore the same for both, which gives the rename dialog its conflict.
    return {"Ola Brenner - Harbour Lights/01 Night Train.mp3=Harbour Lights||Ola Brenner||Night Train",
            "Ola Brenner - Harbour Lights/02 Copper River.flac=Harbour Lights||Ola Brenner||Copper River",
            "Ola Brenner - Harbour Lights/03 Glass Morning.ogg=Harbour Lights||Ola Brenner||Glass Morning",
            "Ola Brenner - Harbour Lights/04 take.mp3=Harbour Lights||Ola Brenner||Night Train",
            "Summer Signals/01 Amber Wire.m4a=Summer Signals|Various Artists|Ana Harrow|1|Amber Wire",
            "Summer Signals/02 Falling Static.mp3=Summer Signals|Various Artists|Jun Kestrel|1|Falling Static"};
}

} // namespace

GALLERY_SHOT(renameDialogConflict)
{
    // Declared before the window, so the folder is deleted only after the window is gone.
    QTemporaryDir dir;
    TestMainWindow window;
    loadFiles(window, dir.path(), album());
    RenameDialog dialog;
    // Turns both "01 Night Train.mp3" and "04 take.mp3" into "Ola Brenner - Night Train.mp3".
    dialog.patternEditor->setPattern(BasicNamingPattern{true, {{"%artist%", " - ", "%title%"}}});
    dialog.updatePreview();
    camera.shoot(&dialog);
    dialog.patternEditor->setPattern(BasicNamingPattern{false, {{"$num(%trackNumber%,2) %title%"}}});
    dialog.updatePreview();
    camera.shoot(&dialog, QStringLiteral("advanced"));
}

GALLERY_SHOT(copyDialogThreeLevels)
{
    QTemporaryDir dir;
    TestMainWindow window;
    // The sources lie in "in" and the targets below "Music", so the two trees do not mix.
    loadFiles(window, dir.path() + QStringLiteral("/in"), album());
    CopyMoveDialog dialog(true);
    dialog.folderPatternEditor->setRootPath(dir.path() + QStringLiteral("/Music"));
    // Each inner list is one folder level, from the outside in: "Various Artists", then "Summer
    // Signals", then the year.
    dialog.folderPatternEditor->setPattern(BasicNamingPattern{true, {{"%albumArtist%"}, {"%album%"}, {"%year%"}}});
    dialog.updatePreview();
    camera.shoot(&dialog);
    CopyMoveDialog move(false);
    move.folderPatternEditor->setRootPath(QStringLiteral("Music"));
    move.updatePreview();
    camera.shoot(&move, QStringLiteral("relative"));
}

GALLERY_SHOT(simplePatternEditorPopup)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new FolderPatternEditorWidget(true, &window);
    // Only a text for the editor to show; the shot creates nothing there.
    editor->setRootPath(QStringLiteral("/home/user/Music"));
    // The second level ends in a plain text part, so the last box of the last chain, opened below,
    // belongs to the separator and not to a field.
    editor->setPattern(BasicNamingPattern{true, {{"%artist%"}, {"%album%", " - "}}});
    layout->addWidget(editor);
    // Takes up the spare height, so the editor stays at the top at its natural size.
    layout->addStretch();
    window.resize(900, 500);
    camera.shoot(&window, QStringLiteral("closed"));
    QList<QList<ModelDataTypeComboBox*>> const& chains = editor->simpleEditor()->chains();
    chains.last().last()->showPopup();
    // A combo box opens its list in a top-level window of its own, reached here through the view,
    // so it is photographed separately from the editor's window.
    camera.shoot(chains.last().last()->view()->window());
    camera.shoot(&window);
}
