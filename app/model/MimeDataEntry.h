#pragma once

#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

class CodedImage;
class TagItem;

// One node of the clipboard and drag data of table cells: a grid of rows x columns slots (row
// major; a slot may be empty), or, without slots, a leaf holding one value. A copied table
// selection is a grid of cells, each cell a grid of its values. The grid answers the clipboard
// formats by walking its leaves. GUI thread only.
class MimeDataEntry : public QObject
{
    Q_OBJECT

public:
    MimeDataEntry(int rows, int columns, QObject* parent = nullptr);

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    QList<MimeDataEntry*> const& children() const { return _children; }
    // Puts the child (taken over) into the slot; the child there before is deleted. An index
    // outside the slots is ignored.
    void setChild(int index, MimeDataEntry* child);

    // The value of the format; for a grid the first valid one of its children, or for text at
    // the top the tab-separated grid of its cells' texts.
    virtual QVariant dataHelper(QString const& format, int depth) const;
    // Appends the value of the format of every leaf, row by row.
    virtual void dataListHelper(QList<QVariant>& values, QString const& format) const;
    // The formats of the children in order of first appearance.
    virtual QStringList formatsHelper(int depth) const;

    // New items of the type made from the values, owned by parent; throws Exception (id 0, not
    // logged) when no format of the entry converts.
    QList<TagItem*> toTagItems_E(TagItemType type, QObject* parent) const;

    // Writes the picture to the temporary cover file of its format and returns the file's URL;
    // an empty URL when it cannot be written (a warning is logged).
    static QUrl imageToUrl(CodedImage const& image);
    // The folder of the temporary cover files: private to the user (0700), never reached through
    // a link; created when missing. Throws Exception when it is not safe to use.
    static QString coverFolder_E();
    // Its path: "<application>-<user id>" in the system's temporary folder.
    static QString coverFolderPath();

private:
    // The text of a child slot for the tab-separated text: tabs and line feeds become spaces.
    static QString cellText(MimeDataEntry const* child, int depth);

    QList<MimeDataEntry*> _children;
    int _rows = 0;
    int _columns = 0;

    static constexpr unsigned int unsafeTemporaryFolderId = 0x30c8e433;
    static constexpr unsigned int temporaryCoverWriteFailedId = 0x9fece0e1;
};
