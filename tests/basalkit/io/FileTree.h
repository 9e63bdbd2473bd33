#pragma once

#include "basalkit/messages/Exception.h"
#include "basalkit/platform/PlatformFileSystem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <algorithm>

// A temporary folder filled from a list of relative paths: a path ending in '/' is a folder,
// any other a file whose content is its own path.
class FileTree
{
public:
    explicit FileTree(QStringList const& entries = QStringList())
    {
        add(entries);
    }

    bool isValid() const { return _dir.isValid(); }
    QString path(QString const& relative = QString()) const
    {
        return relative.isEmpty() ? _dir.path() : _dir.path() + QLatin1Char('/') + relative;
    }

    void add(QStringList const& entries) const
    {
        for (QString const& entry : entries) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path(entry));
            } else {
                QDir().mkpath(QFileInfo(path(entry)).path());
                QFile file(path(entry));
                if (file.open(QIODevice::WriteOnly))
                    file.write(entry.toUtf8());
            }
        }
    }

    // Every entry below the folder, links not followed, in the form add() takes, sorted.
    QStringList contents(QString const& relative = QString()) const
    {
        QStringList result;
        collect(path(relative), QString(), result);
        std::sort(result.begin(), result.end());
        return result;
    }

    static QByteArray read(QString const& filePath)
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private:
    static void collect(QString const& dir, QString const& prefix, QStringList& result)
    {
        QDir::Filters const filters = QDir::AllEntries | QDir::Hidden | QDir::System
            | QDir::NoDotAndDotDot;
        for (QFileInfo const& info : QDir(dir).entryInfoList(filters)) {
            QString const name = prefix + info.fileName();
            if (info.isSymLink()) {
                QString const target = PlatformFileSystem::readSymLink(info.filePath());
                result.append(name + QLatin1String(" -> ") + target);
            } else if (info.isDir()) {
                result.append(name + QLatin1Char('/'));
                collect(info.filePath(), name + QLatin1Char('/'), result);
            } else {
                result.append(name);
            }
        }
    }

    QTemporaryDir _dir;
};

// The id of the Exception that the call throws, 0 when it throws none.
template <typename F>
unsigned int thrownId(F&& call)
{
    try {
        call();
    } catch (Exception const& e) {
        return e.id();
    }
    return 0;
}
