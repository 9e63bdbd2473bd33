#pragma once

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Files on disk (a few bytes each, named by their own path) in a temporary folder, as tagged file
// objects in the table of the test main window, all selected.
struct RenameFixture
{
    QTemporaryDir dir;
    TestMainWindow window;

    QString path(QString const& relative) const { return dir.path() + QLatin1Char('/') + relative; }

    // Writes a file whose bytes are its relative path.
    void writeFile(QString const& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        TestSupport::writeFile(path(relative), relative.toUtf8());
    }

    // Each entry "relative path=album|album artist|artist|compilation|title".
    QList<AudioFile*> load(QStringList const& entries)
    {
        QList<AudioFile*> files;
        for (QString const& entry : entries) {
            QString const relative = entry.section(QLatin1Char('='), 0, 0);
            writeFile(relative);
            files.append(AppTestUtil::taggedFile(path(relative), entry.section(QLatin1Char('='), 1), nullptr));
        }
        AppTestUtil::insertAudioFiles(&window, files);
        window.operationQueue()->clear();
        window.selectAll();
        return files;
    }

    // The relative paths of the files on disk, sorted.
    QStringList onDisk() const
    {
        QStringList result;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            result.append(QDir(dir.path()).relativeFilePath(it.next()));
        result.sort();
        return result;
    }

    // The relative paths of the table's files, sorted.
    QStringList inTable()
    {
        QStringList result;
        for (AudioFile const* file : window.fileModel()->rows())
            result.append(QDir(dir.path()).relativeFilePath(file->path()));
        result.sort();
        return result;
    }

    // The bytes of the file: the relative path it was written under.
    QString content(QString const& relative) const { return QString::fromUtf8(TestSupport::readFile(path(relative))); }
};
