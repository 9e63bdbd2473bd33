#pragma once

#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

class QColor;

// A passive tree of planned file paths below one root folder, shown before anything is written:
// folders merged, files never, icons by suffix, sorted once. Hosts highlight paths (conflicts,
// changed entries) through an index of the paths, so that no highlight walks the tree. Never
// touches the file system.
class FileSystemPreviewWidget : public ExtTreeWidget
{
    Q_OBJECT

public:
    FileSystemPreviewWidget();

    // As wide as its widest shown entry (a long root path, a long name), so that a dialog makes
    // room for whole entries where the screen has it; as tall as a tree usually wants to be.
    QSize sizeHint() const override;

    // Shows the "/"-separated paths, read as relative to the root. Equal input keeps the tree with
    // its highlights and expansion.
    void setPreview(QStringList const& paths, QString const& root);
    void clearPreview();
    // Which of the items shown for a path a highlight colours: a path passed twice (a file that
    // leaves its place and one that arrives there) has an item for each time, in the order passed.
    enum class Occurrence { Every, First, Last };
    // Colours the background of the items shown for the path (a file as passed, or a folder key)
    // and gives them a readable text colour; an unknown path changes nothing.
    void highlightItem(QString const& path, QColor const& colour, Occurrence which = Occurrence::Every);
    // Removes the highlights of the item and of everything below it.
    void clearHighlights(QTreeWidgetItem* item);
    // Expands every item of the subtree that has a grandchild.
    void expandParentFolders(QTreeWidgetItem const* item);

    QStringList const& paths() const { return _paths; }
    QString const& rootPath() const { return _rootPath; }
    // The items recorded under the path (lower-cased where the file system ignores case).
    QList<QTreeWidgetItem*> itemsOf(QString const& path) const;

    // Full expansion up to this many paths; more open only the folders that hold folders.
    static constexpr int maximumExpandedPaths = 100;

private:
    QString key(QString const& path) const;

    QStringList _paths;
    QString _rootPath;
    QHash<QString, QList<QTreeWidgetItem*>> _pathItems;
    // The folder items by their folder key, for merging without scanning siblings.
    QHash<QString, QTreeWidgetItem*> _folderItems;
    // The width the shown entries need, measured when the preview was made.
    int _contentWidth = 0;
};
