// The tag editors: the dock's editors over files whose values differ, the multi-tag dialog and the
// details dialog.

#include "tests/tools/gallery/Gallery.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDialog.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDetailsDialog.h"
#include "app/model/AudioFile.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagItem.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Two files of one album whose titles, track numbers and comments differ.
struct AlbumFiles
{
    // Parent of the files, which are deleted with it; the list below only refers to them. An
    // AlbumFiles object must therefore outlive every widget that shows its files.
    QObject owner;
    QList<AudioFile*> files;

    AlbumFiles()
    {
        QStringList const titles{QStringLiteral("Harbour Lights"), QStringLiteral("Low Tide")};
        for (int i = 0; i < titles.size(); ++i) {
            // The fixed zero gives "01.mp3" and "02.mp3"; it pads correctly for up to nine files.
            auto* file = new AudioFile(QStringLiteral("/music/Mira Vantel/Harbour/0%1.mp3").arg(i + 1), &owner);
            auto* tag = new AudioTag;
            tag->setTagValue(TagItemType::Title, titles.at(i), 0);
            tag->setTagValue(TagItemType::Artist, QStringLiteral("Mira Vantel"), 0);
            // The last argument is the position among the values of a field, so this adds a second
            // artist beside the one at position 0.
            tag->setTagValue(TagItemType::Artist, QStringLiteral("The Quay Singers"), 1);
            tag->setTagValue(TagItemType::Album, QStringLiteral("Harbour"), 0);
            tag->setTagValue(TagItemType::TrackNumber, i + 1, 0);
            tag->setTagValue(TagItemType::TrackCount, 9, 0);
            tag->setTagValue(TagItemType::Genre, QStringLiteral("Folk"), 0);
            tag->setTagValue(TagItemType::ReleaseDate, QStringLiteral("2019-04-12"), 0);
            // Appended as an item of its own because a comment carries more than its text: an
            // empty description and a language.
            tag->appendTagItem(new CommentTagItem(i == 0 ? QStringLiteral("First take") : QStringLiteral("Live"),
                                                  QString(), QLocale::English));
            tag->setTagValue(TagItemType::Composer, QStringLiteral("Ansel Brook"), 0);
            tag->setTagValue(TagItemType::Conductor, QStringLiteral("Ilse Marrow"), 0);
            file->setTag(tag, AudioTagType::All);
            files.append(file);
        }
    }

    // Selects the full grid of files and tag fields: 2 files x 126 types = 252 cells. The file
    // list is copied first because a list of plain pointers does not convert to a list of pointers
    // to const.
    AudioFileSelection cells() const
    {
        AudioFileSelection selection;
        QList<AudioFile const*> const constFiles(files.begin(), files.end());
        QList<ModelDataType> types;
        for (int type = 0; type < 126; ++type)
            types.append(ModelDataType::tagItem(type));
        selection.unite(constFiles, types);
        return selection;
    }
};

} // namespace

// The tag editor dock beside a stand-in table, over two files whose titles and comments differ.
GALLERY_SHOT(tagEditorDock)
{
    AlbumFiles album;
    QMainWindow window;
    auto* table = new QTreeWidget(&window);
    table->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Artist")});
    window.setCentralWidget(table);
    auto* dock = new MultiTagEditorDockWidget(nullptr, &window);
    dock->setWindowTitle(camera.language() == QLatin1String("de") ? QStringLiteral("Tag-Editor")
                                                                 : QStringLiteral("Tag editor"));
    dock->setIcon(IconProvider::icon("editTag"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->editorWidget()->setSelection(album.cells());
    window.resize(1100, 760);
    camera.shoot(&window);
    // Switches to the second tab, as the index counts from 0; the selection stays the same.
    dock->editorWidget()->tabWidget()->setCurrentIndex(1);
    camera.shoot(&window, QStringLiteral("supplementary"));
}

// "Edit entire tags": the basic tags page and the people page.
GALLERY_SHOT(multiTagEditorDialog)
{
    AlbumFiles album;
    MultiTagEditorDialog dialog(album.cells(), nullptr);
    camera.shoot(&dialog);
    // The people page is addressed by its position, the sixth at top level. If pages are added or
    // reordered before it, this index has to follow.
    dialog.setCurrentPage(dialog.topLevelPages().at(5));
    camera.shoot(&dialog, QStringLiteral("people"));
}

// The details of two comments whose descriptions differ, one of three files without a comment.
GALLERY_SHOT(tagEditorDetailsDialog)
{
    // The invalid QVariant marks the description as differing between the comments, while the
    // language is common to both. The numbers at the end are the two comments and the three files.
    TagEditorDetailsDialog dialog({{TagEditorDetail::Description, QVariant()},
                                   {TagEditorDetail::Language, QStringLiteral("eng")}},
                                  TagItemType::Comment, 2, 3);
    camera.shoot(&dialog);
}
