/*
 * Turns a list of slash-separated paths into a tree in which folders are shared and files each get
 * an item of their own. setPreview builds it in one pass: new items hang below their folder or
 * wait in a list of top-level items, and they are indexed in _pathItems under key(), where
 * highlightItem finds them again. _folderItems serves the merging of folders. Both hashes point to
 * items the tree owns, so clearPreview empties them together with the tree.
 */
#include "app/tools/FileSystemPreviewWidget.h"

#include "app/model/AudioFile.h"
#include "basalkit/common/Static.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/io/FileSystem.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtWidgets/QScrollBar>

namespace {

QSet<QString> lowerCased(QStringList const& list)
{
    QSet<QString> result;
    for (QString const& entry : list)
        result.insert(entry.toLower());
    return result;
}

char const* iconName(QString const& fileName)
{
    // The text after the last dot of the name, as QFileInfo::suffix gives it.
    int const dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "Song.MP3" gives "mp3"; a name without a dot, or one that ends in a dot, gives an empty
    // suffix and so the plain file icon.
    QString const suffix = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (suffix.isEmpty())
        return "file";
    // Built on the first call and kept, since this runs for every file of a preview.
    static QSet<QString> const audio = lowerCased(AudioFile::supportedFileExtensions());
    static QSet<QString> const images = lowerCased(ImageUtil::supportedReadFormats());
    if (audio.contains(suffix))
        return "audioFile";
    if (images.contains(suffix))
        return "image";
    return "file";
}

QIcon const& cachedIcon(char const* name)
{
    // Keyed by the name's text, not by its pointer. Callers pass the returned reference straight
    // to setIcon, because a later insert may rearrange the hash.
    static QHash<QByteArray, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, IconProvider::icon(name));
    return *it;
}

} // namespace

FileSystemPreviewWidget::FileSystemPreviewWidget()
    : ExtTreeWidget(nullptr)
{
    setColumnCount(1);
}

QSize FileSystemPreviewWidget::sizeHint() const
{
    QSize hint = ExtTreeWidget::sizeHint();
    hint.setWidth(qMax(hint.width(), _contentWidth + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
    return hint;
}

QString FileSystemPreviewWidget::key(QString const& path) const
{
    // Where case is ignored, "A/x.mp3" and "a/X.mp3" share the key "a/x.mp3": their folders merge,
    // and both files are found under that one key.
    return FileSystem::caseSensitivity() == Qt::CaseSensitive ? path : path.toLower();
}

QList<QTreeWidgetItem*> FileSystemPreviewWidget::itemsOf(QString const& path) const
{
    return _pathItems.value(key(path));
}

void FileSystemPreviewWidget::clearPreview()
{
    _paths.clear();
    _rootPath.clear();
    // clear() below deletes the items, so pointers left in these hashes would dangle.
    _pathItems.clear();
    _folderItems.clear();
    clear();
    if (_contentWidth != 0) {
        _contentWidth = 0;
        updateGeometry();
    }
}

void FileSystemPreviewWidget::setPreview(QStringList const& paths, QString const& root)
{
    if (paths == _paths && root == _rootPath)
        return;
    clearPreview();
    _paths = paths;
    _rootPath = root;

    setUpdatesEnabled(false);
    QTreeWidgetItem* firstParent = invisibleRootItem();
    QList<QTreeWidgetItem*> topLevel;
    QTreeWidgetItem* rootItem = nullptr;
    if (!root.isEmpty()) {
        rootItem = new QTreeWidgetItem(QStringList{QDir::toNativeSeparators(root)});
        rootItem->setIcon(0, cachedIcon("folder"));
        firstParent = rootItem;
        topLevel.append(rootItem);
    }

    // Items go below their parent, or into the list added at once when they are top-level.
    auto const attach = [this, &topLevel](QTreeWidgetItem* item, QTreeWidgetItem* parent) {
        if (parent == invisibleRootItem())
            topLevel.append(item);
        else
            parent->addChild(item);
    };
    // The folder item of the key, made below the parent when it is new.
    auto const folderItem = [this, &attach](QString const& folderKey, QString const& name, QTreeWidgetItem* parent) {
        QString const k = key(folderKey);
        // operator[] inserts a null pointer for a new key, which marks the folder as not yet made.
        // The reference stays valid because nothing before the return touches _folderItems again.
        // The first spelling met names the folder.
        QTreeWidgetItem*& folder = _folderItems[k];
        if (!folder) {
            folder = new QTreeWidgetItem(QStringList{name});
            folder->setIcon(0, cachedIcon("folder"));
            attach(folder, parent);
            _pathItems[k].append(folder);
        }
        return folder;
    };
    auto const addFile = [this, &attach](QString const& path, QString const& name, QTreeWidgetItem* parent) {
        auto* file = new QTreeWidgetItem(QStringList{name});
        file->setIcon(0, cachedIcon(iconName(name)));
        attach(file, parent);
        _pathItems[key(path)].append(file);
    };

    for (QString const& path : paths) {
        // A path of plain names ("A/B/x.mp3": no empty part, no drive): each folder's key is the
        // path up to it, and nothing needs to be split or joined.
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/'))
            && !path.contains(QLatin1String("//")) && !path.contains(QLatin1Char(':'))) {
            QTreeWidgetItem* parent = firstParent;
            int start = 0;
            // For "A/B/x.mp3" the slashes at 1 and 3 give the folders "A" (key "A") and "B" (key
            // "A/B"); start ends at 4, which leaves "x.mp3" for the file.
            for (int slash = path.indexOf(QLatin1Char('/')); slash >= 0;
                 start = slash + 1, slash = path.indexOf(QLatin1Char('/'), start))
                parent = folderItem(path.left(slash), path.mid(start, slash - start), parent);
            addFile(path, path.mid(start), parent);
            continue;
        }
        // Empty parts are dropped, so "/A//x.mp3" becomes "A" and "x.mp3"; a path made of slashes
        // alone adds nothing.
        QStringList const parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        QTreeWidgetItem* parent = firstParent;
        QString folderKey;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            folderKey = FileSystem::joinPath(folderKey, parts[i]);
            parent = folderItem(folderKey, parts[i], parent);
        }
        addFile(path, parts.last(), parent);
    }
    addTopLevelItems(topLevel);
    sortItems(0, Qt::AscendingOrder);
    // An item can be expanded only once it belongs to a tree, so this follows addTopLevelItems. It
    // precedes the measuring below, which counts shown rows.
    if (paths.size() <= maximumExpandedPaths)
        expandAll();
    else
        expandParentFolders(invisibleRootItem());
    setUpdatesEnabled(true);
    // Of a long list, as many rows are weighed as a header weighs when it fits a column.
    _contentWidth = sizeHintForColumn(0);
    updateGeometry();
}

void FileSystemPreviewWidget::highlightItem(QString const& path, QColor const& colour, Occurrence which)
{
    auto const it = _pathItems.constFind(key(path));
    if (it == _pathItems.constEnd() || it->isEmpty())
        return;
    QBrush const background(colour);
    QBrush const foreground(ColorUtil::textColor(colour));
    // A path passed once has one item, which First and Last both select.
    QList<QTreeWidgetItem*> const items = which == Occurrence::First ? it->mid(0, 1)
                                          : which == Occurrence::Last ? it->mid(it->size() - 1)
                                                                      : *it;
    for (QTreeWidgetItem* item : items) {
        item->setBackground(0, background);
        item->setForeground(0, foreground);
    }
}

void FileSystemPreviewWidget::clearHighlights(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Only items that carry a colour are written: each write is a change signal of the model.
    if (item != invisibleRootItem()) {
        if (item->data(0, Qt::BackgroundRole).isValid())
            item->setData(0, Qt::BackgroundRole, QVariant());
        if (item->data(0, Qt::ForegroundRole).isValid())
            item->setData(0, Qt::ForegroundRole, QVariant());
    }
    // The invisible root itself is skipped above, but starting from it clears the whole tree.
    for (int i = 0; i < item->childCount(); ++i)
        clearHighlights(item->child(i));
}

void FileSystemPreviewWidget::expandParentFolders(QTreeWidgetItem const* item)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        expandParentFolders(item->child(i));
    // Top-level items have no parent (the invisible root does not count).
    QTreeWidgetItem* parent = item->parent();
    // With "A/B/x.mp3" and no root item, x.mp3 opens its grandparent A, while B stays closed: the
    // folder shows, its files do not.
    if (parent && parent->parent())
        parent->parent()->setExpanded(true);
}
