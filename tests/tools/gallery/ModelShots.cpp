// The questions and reports of the data model's operations.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/FileSystemOperation.h"
#include "app/model/OperationQueue.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

// The question before a rename is undone, and before an unnamed file-system step is redone.
GALLERY_SHOT(fileSystemQuestions)
{
    bool const de = camera.language() == QLatin1String("de");
    // The model asks its questions over the window's services: without them the default answer
    // stands and nothing is shown.
    TestMainWindow window;
    window.window()->resize(900, 500);
    window.window()->show();
    FileSystemOperation operation;
    operation.setDescription(de ? QStringLiteral("3 Audiodateien umbenennen") : QStringLiteral("rename 3 audio files"));
    camera.execHandler = [&](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("undo"));
        return int(QDialog::Accepted);
    };
    operation.canUndo();
    operation.setDescription(QString());
    camera.execHandler = [&](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("redo"));
        return int(QDialog::Accepted);
    };
    operation.canRedo();
}

// The report of a move whose target folder is missing, with its details open.
GALLERY_SHOT(fileSystemFailure)
{
    TestMainWindow window;
    window.window()->resize(900, 500);
    window.window()->show();
    QTemporaryDir dir;
    QString const source = dir.filePath(QStringLiteral("01 - Harbour Lights.mp3"));
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.close();
    auto* operation = new FileSystemOperation;
    operation->moveFile(source, dir.filePath(QStringLiteral("Mira Vantel/Harbour/01 - Harbour Lights.mp3")));
    operation->createFolder(dir.filePath(QStringLiteral("Mira Vantel")));
    camera.shootLogBoxesWithDetails();
    OperationQueue queue;
    queue.apply(operation);
}
