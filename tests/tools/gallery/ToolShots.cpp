// The tool dialogs over the program's files: text processing in its four modes and the file
// information dialog with both of its tabs.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/IAudioFileModel.h"
#include "app/tools/FileInfoDialog.h"
#include "app/tools/FileTaggerDialog.h"
#include "app/tools/TextProcessingDialog.h"
#include "app/tools/WhatToInsertGroupBox.h"
#include "app/tools/WhatToRemoveGroupBox.h"
#include "app/tools/WhereToInsertGroupBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QDirIterator>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

namespace {

// The album tracks of the test folder, loaded into the window's table.
bool loadAlbum(QTemporaryDir const& dir, TestMainWindow& window, QString const& below = QString())
{
    // With "home/user/Music" the album lies in that subfolder of the temporary folder; without it,
    // directly in the temporary folder.
    QString const root = below.isEmpty() ? dir.path() : dir.filePath(below);
    if (!AppTestUtil::makeAudioFolder(root))
        return false;
    QStringList paths;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        // The whole path is searched, so a file counts when its folder or its own name contains
        // the album title.
        if (AudioFile::isSupportedFilePath(path) && path.contains(QLatin1String("Harbour Lights")))
            paths.append(path);
    }
    // QDirIterator promises no order. Sorting gives the table the same rows in every run.
    paths.sort();
    // No window is passed here, so callers create the TestMainWindow beforehand.
    AudioFileHandler::addAudioFiles(paths, QString());
    // Compares totals, which presumes a table that was empty before: a file that failed to load
    // makes the result false.
    return window.modelData()->audioFiles().size() == paths.size();
}

} // namespace

GALLERY_SHOT(textProcessing)
{
    TestMainWindow window;
    QAbstractItemModel* items = window.fileModel()->itemModel();
    // A single cell, row 0 and column 1. Each of the four dialogs below takes the current
    // selection when it is constructed, so this has to come first.
    window.tableView()->selectionModel()->select(QItemSelection(items->index(0, 1), items->index(0, 1)),
                                                 QItemSelectionModel::Select);
    TextProcessingDialog sequence(TextProcessingDialog::InsertNumberSequence, window.currentSelection(),
                                  window.operationQueue());
    camera.shoot(&sequence, QStringLiteral("sequence"));
    TextProcessingDialog insert(TextProcessingDialog::InsertText, window.currentSelection(), window.operationQueue());
    // click() also emits clicked(), as a user's choice would, which setChecked() does not.
    insert.whereToInsert->fromEndButton->click();
    insert.whereToInsert->fromEndCount->setValue(3);
    insert.whatToInsert->fixedTextEdit->setText(QStringLiteral(" (live)"));
    camera.shoot(&insert, QStringLiteral("insert"));
    TextProcessingDialog overwrite(TextProcessingDialog::OverwriteText, window.currentSelection(), window.operationQueue());
    overwrite.whatToRemove->fromBeginningButton->click();
    overwrite.whatToRemove->fromBeginningB->setValue(4);
    overwrite.whatToInsert->clipboardButton->click();
    camera.shoot(&overwrite, QStringLiteral("overwrite"));
    TextProcessingDialog remove(TextProcessingDialog::RemoveText, window.currentSelection(), window.operationQueue());
    remove.whatToRemove->lastButton->click();
    camera.shoot(&remove, QStringLiteral("remove"));
}

GALLERY_SHOT(fileInfo)
{
    // Declared before the window, so the files stay on disk until the window that lists them is
    // gone.
    QTemporaryDir dir;
    TestMainWindow window;
    // Without the full album the function ends here and takes no pictures.
    if (!loadAlbum(dir, window))
        return;
    window.selectAll();
    FileInfoDialog dialog(window.currentSelection());
    camera.shoot(&dialog, QStringLiteral("files"));
    // Tabs count from 0, so this turns to the second one. The tag list belongs to the following
    // two shots.
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    camera.shoot(&dialog, QStringLiteral("tags"));
    // Selects the last entry; for an empty list the row would be -1, which leaves no current item.
    dialog.tagListWidget->setCurrentRow(dialog.tagListWidget->count() - 1);
    camera.shoot(&dialog, QStringLiteral("tags-last"));
}

// The file name tagger over the album: as it opens, split automatically; split at hyphens and
// blanks; then that split with three columns painted in the advanced interpretation.
GALLERY_SHOT(fileTagger)
{
    QTemporaryDir dir;
    TestMainWindow window;
    // Below folders of fixed names, as a collection lies: the automatic split shows folder names.
    if (!loadAlbum(dir, window, QStringLiteral("home/user/Music")))
        return;
    window.selectAll();
    FileTaggerDialog dialog;
    camera.shoot(&dialog, QStringLiteral("automatic"));
    // The kind of split is chosen before its characters are entered. The hyphen and the blank are
    // separate split characters, not one sequence.
    dialog.widgets().characterSplitButton->click();
    dialog.widgets().characterEdit->setText(QStringLiteral("- "));
    camera.shoot(&dialog, QStringLiteral("simple"));
    dialog.widgets().advancedButton->click();
    // Each pair is a preview column and an index into advancedEntries, both counted from 0: column
    // 3 gets entry 1, column 9 entry 4 and column 10 entry 0.
    for (auto [column, entry] : {std::pair<int, int>{3, 1}, {9, 4}, {10, 0}}) {
        // The entry must be checked before the header signal, because the click paints the column
        // with the entry chosen at that moment.
        dialog.advancedEntries.at(entry).radioButton->setChecked(true);
        // Emitting the header's signal stands in for a mouse click, so the column need not be
        // scrolled into view.
        emit dialog.widgets().previewTable->horizontalHeader()->sectionClicked(column);
    }
    camera.shoot(&dialog, QStringLiteral("painted"));
}
