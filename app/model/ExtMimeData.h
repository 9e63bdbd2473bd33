#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QString>

class MimeDataEntry;

// The clipboard and drag data of table cells: a tree of entries that answers the formats of the
// program (tag items and raw values, inside the running program only) and those other programs
// read (text, image, file list).
class ExtMimeData : public QMimeData
{
    Q_OBJECT

public:
    inline static QString const tagItemMimeType = QStringLiteral("application/x-tagitemdata");
    inline static QString const dataMimeType = QStringLiteral("application/x-rawdata");
    inline static QString const imageMimeType = QStringLiteral("application/x-qt-image");
    inline static QString const textMimeType = QStringLiteral("text/plain");
    inline static QString const urlListMimeType = QStringLiteral("text/uri-list");

    // Takes the root over.
    explicit ExtMimeData(MimeDataEntry* root, QObject* parent = nullptr);

    MimeDataEntry* root() const { return _root; }
    QStringList formats() const override;

    // Clipboard or drop data as entries: the program's own data as it is, else the first of a
    // file list, text or an image that the data offers, in the order it lists its formats. Throws
    // Exception (id 0, not logged) for null data, no usable format, or text lines of different
    // field counts.
    static ExtMimeData* fromMimeData_E(QMimeData const* data, QObject* parent);

protected:
    QVariant retrieveData(QString const& format, QVariant::Type type) const override;

private:
    MimeDataEntry* _root;
};
