/*
 * Makes the covers, files and editors that the cover tests start from, and carries an edit back
 * into the files. A picture is drawn and encoded, wrapped in a tag item, put into a file through
 * EditorFixture and opened in an editor whose selection is the artwork cells of the given files.
 * apply() then turns the pending edit into an operation for the queue, after which covers() reads
 * the outcome from the same files.
 */
#include "tests/app/editors/CoverFixture.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

CodedImage CoverFixture::encoded(QSize const& size, char const* format, QColor const& color, int quality)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::yellow, 3));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(picture))
        qFatal("fixture picture not written");
    return CodedImage(buffer.data());
}

ArtworkTagItem* CoverFixture::cover(CodedImage const& image, ArtworkTagType type, QString const& description)
{
    return new ArtworkTagItem(image, type, description);
}

AudioFile* CoverFixture::coverFile(QString const& path, QList<TagItem*> const& covers, QObject* parent)
{
    return EditorFixture::fileWithItems(path, covers, parent);
}

QList<ArtworkTagItem const*> CoverFixture::covers(AudioFile const* file)
{
    QList<ArtworkTagItem const*> result;
    if (AudioTag const* tag = file->tag(AudioTagType::All)) {
        // The cast is unchecked: it relies on items of type Artwork being ArtworkTagItem objects.
        for (TagItem const* item : tag->tagItems(TagItemType::Artwork))
            result.append(static_cast<ArtworkTagItem const*>(item));
    }
    return result;
}

ArtworkTagEditorWidget* CoverFixture::editor(TagEditorType type, EditorTestModel* model, QList<AudioFile*> const& files,
                                             QWidget* window)
{
    auto* editor = qobject_cast<ArtworkTagEditorWidget*>(TagEditorWidget::create(TagItemType::Artwork, type, window));
    if (!editor)
        qFatal("no album cover editor");
    editor->setSelection(EditorFixture::cells(model, files, TagItemType::Artwork));
    return editor;
}

bool CoverFixture::apply(TagEditorWidget* editor, OperationQueue& queue)
{
    if (!editor->hasPendingChanges())
        return false;
    QObject parent;
    // The operation is built from the selection alone, so accept() has to put the edit into it
    // before the queue applies it.
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    editor->accept(operation);
    queue.apply(operation);
    return true;
}
