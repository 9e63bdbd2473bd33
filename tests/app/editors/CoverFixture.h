#pragma once

#include "app/editors/ArtworkTagEditorWidget.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "tests/app/editors/EditorFixture.h"

#include <QtCore/QObject>
#include <QtGui/QColor>

class OperationQueue;

namespace CoverFixture {

// A picture of the size in one colour with a diagonal line, encoded by Qt's writer of the format
// at the quality (-1: the writer's default).
CodedImage encoded(QSize const& size, char const* format = "JPEG", QColor const& color = Qt::darkCyan,
                   int quality = -1);
// An embedded cover.
ArtworkTagItem* cover(CodedImage const& image, ArtworkTagType type = ArtworkTagType::FrontCover,
                      QString const& description = QString());
// A file whose combined tag holds these covers (taken over), in order.
AudioFile* coverFile(QString const& path, QList<TagItem*> const& covers, QObject* parent);
// The covers of the file's combined tag, in order.
QList<ArtworkTagItem const*> covers(AudioFile const* file);
// A new editor of the type over the files, in a window the caller owns.
ArtworkTagEditorWidget* editor(TagEditorType type, EditorTestModel* model, QList<AudioFile*> const& files,
                               QWidget* window);
// Applies a pending edit as the dock does; false when nothing was pending.
bool apply(TagEditorWidget* editor, OperationQueue& queue);

} // namespace CoverFixture
