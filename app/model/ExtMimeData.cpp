/*
 * Answers mime data requests from a tree of cell entries and, the other way round, builds such a
 * tree from clipboard or drop data. Formats and values are not stored here: both overrides ask the
 * root entry on each call, and a null root offers nothing. fromMimeData_E() makes a grid root with
 * one child per cell, or a single entry for an image, and wraps it in a new object that becomes
 * the root's parent.
 */
#include "app/model/ExtMimeData.h"

#include "app/model/MimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QUrl>

#include <memory>

ExtMimeData::ExtMimeData(MimeDataEntry* root, QObject* parent)
    : _root(root)
{
    setParent(parent);
    if (_root)
        _root->setParent(this);
}

QStringList ExtMimeData::formats() const
{
    return _root ? _root->formatsHelper(0) : QStringList();
}

QVariant ExtMimeData::retrieveData(QString const& format, QVariant::Type) const
{
    return _root ? _root->dataHelper(format, 0) : QVariant();
}

ExtMimeData* ExtMimeData::fromMimeData_E(QMimeData const* data, QObject* parent)
{
    if (!data)
        throw Exception(0, {}, false);
    // The same object comes back, its const cast away and the parent argument unused, so the
    // result is not always a new object.
    if (auto const* own = qobject_cast<ExtMimeData const*>(data))
        return const_cast<ExtMimeData*>(own);

    for (QString const& format : data->formats()) {
        if (format == urlListMimeType) {
            QList<QUrl> const urls = data->urls();
            auto* root = new MimeDataEntry(urls.size(), 1);
            for (int i = 0; i < urls.size(); ++i)
                root->setChild(i, new VariantMimeDataEntry(urls[i], ModelDataProvider::NoHint));
            return new ExtMimeData(root, parent);
        }
        if (format == textMimeType) {
            QString text = data->text();
            // A final newline ends the last row and must not count as another: "a\tb\nc\td\n"
            // gives 2 rows of 2 columns, with "d" as child 1 * 2 + 1 = 3.
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            QStringList const lines = text.split(QLatin1Char('\n'));
            int const columns = lines.first().split(QLatin1Char('\t')).size();
            auto root = std::make_unique<MimeDataEntry>(lines.size(), columns);
            for (int r = 0; r < lines.size(); ++r) {
                QStringList const cells = lines[r].split(QLatin1Char('\t'));
                if (cells.size() != columns)
                    throw Exception(0, {}, false);
                for (int c = 0; c < columns; ++c)
                    root->setChild(r * columns + c, new VariantMimeDataEntry(cells[c], ModelDataProvider::NoHint));
            }
            return new ExtMimeData(root.release(), parent);
        }
        if (format == imageMimeType)
            return new ExtMimeData(new VariantMimeDataEntry(data->imageData(), ModelDataProvider::NoHint), parent);
    }
    throw Exception(0, {}, false);
}
