// The album cover editor: the dock with no cover, one cover and covers that differ, its dialogs,
// and the cover page of "edit entire tags".

#include "tests/tools/gallery/Gallery.h"

#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/MultiTagEditorDialog.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/model/AudioFile.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

// Paints covers in memory, attaches them to tagged files and photographs the editors that show
// them. This function draws a title over a vertical gradient and returns the encoded bytes, so no
// image files are needed. CoverFiles builds two files from such pictures, in one of three cover
// states, and turns them into a selection. The shots hand that selection to a dock, to a bare
// editor whose commands open dialogs, or to the dialog for whole tags. The files belong to the
// CoverFiles object, which has to live as long as they are in use.
CodedImage coverImage(QSize const& size, QColor const& top, QColor const& bottom, QString const& title,
                      char const* format)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // A QImage made from a size starts with undefined pixels, so the gradient has to cover the
    // whole rectangle.
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Serif"));
    // The title scales with the picture: 75 pixels high for a 600-pixel cover, 62 for a 500-pixel
    // one, as the division drops the fraction.
    font.setPixelSize(size.height() / 8);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, title);
    // Painting has to be finished before the writer reads the picture.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    writer.write(picture);
    return CodedImage(buffer.data());
}

namespace {

// Files of one album; covers: 0 none, 1 one shared front cover, 2 covers that differ.
struct CoverFiles
{
    // Parent of the audio files, so they are deleted along with this object; the list below holds
    // plain pointers and deletes nothing.
    QObject owner;
    QList<AudioFile*> files;

    explicit CoverFiles(int covers)
    {
        CodedImage const harbour = coverImage(QSize(600, 600), QColor(0x1f, 0x4e, 0x79), QColor(0x8a, 0xb6, 0xd6),
                                              QStringLiteral("Harbour"));
        CodedImage const tide = coverImage(QSize(500, 500), QColor(0x6b, 0x2d, 0x12), QColor(0xe0, 0x9b, 0x5a),
                                           QStringLiteral("Low Tide"));
        // File 0 becomes 01.mp3 and file 1 becomes 02.mp3. With covers at 0 neither gets a
        // picture; at 1 both get the same front and back pair; at 2 the first gets only the front
        // cover and the second only the back cover, so they differ in image, type and description.
        for (int i = 0; i < 2; ++i) {
            auto* file = new AudioFile(QStringLiteral("/music/Mira Vantel/Harbour/0%1.mp3").arg(i + 1), &owner);
            auto* tag = new AudioTag;
            tag->setTagValue(TagItemType::Title, i == 0 ? QStringLiteral("Harbour Lights") : QStringLiteral("Low Tide"), 0);
            tag->setTagValue(TagItemType::Album, QStringLiteral("Harbour"), 0);
            if (covers == 1 || (covers == 2 && i == 0))
                tag->appendTagItem(new ArtworkTagItem(harbour, ArtworkTagType::FrontCover, QStringLiteral("Front")));
            if (covers == 2 && i == 1)
                tag->appendTagItem(new ArtworkTagItem(tide, ArtworkTagType::BackCover, QString()));
            if (covers == 1)
                tag->appendTagItem(new ArtworkTagItem(tide, ArtworkTagType::BackCover, QStringLiteral("Back")));
            file->setTag(tag, AudioTagType::All);
            files.append(file);
        }
    }

    AudioFileSelection cells(QList<ModelDataType> const& types = {ModelDataType::tagItem(int(TagItemType::Artwork))}) const
    {
        AudioFileSelection selection;
        // A list of pointers to non-const files does not convert to a list of pointers to const
        // ones, so the pointers are copied over by range.
        QList<AudioFile const*> const constFiles(files.begin(), files.end());
        selection.unite(constFiles, types);
        return selection;
    }
};

// Any language other than "de" gets the English title.
QString dockTitle(GalleryCamera const& camera)
{
    return camera.language() == QLatin1String("de") ? QStringLiteral("Albumcover") : QStringLiteral("Album cover");
}

} // namespace

// The cover dock beside a stand-in table: no cover, one cover (of two), covers that differ.
GALLERY_SHOT(coverDock)
{
    for (int covers : {0, 1, 2}) {
        // Declared before the window, so the window and its editor are destroyed first, while the
        // files still exist.
        CoverFiles album(covers);
        QMainWindow window;
        auto* table = new QTreeWidget(&window);
        table->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Album")});
        window.setCentralWidget(table);
        auto* dock = new TagEditorDockWidget(nullptr, &window);
        dock->setWindowTitle(dockTitle(camera));
        dock->setIcon(IconProvider::icon("image"));
        // The editor has to be set on the dock before the next line can fetch it and give it the
        // selection.
        dock->setEditor(TagEditorWidget::create(TagItemType::Artwork, TagEditorType::Dock, dock));
        dock->editor()->setSelection(album.cells());
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.resize(900, 560);
        // The cover state doubles as the index into these names, so their order must match the
        // loop's values: 2 gives "different".
        camera.shoot(&window, QStringList{"none", "one", "different"}.at(covers));
    }
}

// The dialogs of the cover commands over one shared cover; the storage dialog also over files
// that keep their covers in different ways.
GALLERY_SHOT(coverDialogs)
{
    CoverFiles album(1);
    QWidget window;
    // The cast is needed to reach commands(), which the code below calls on the cover editor type.
    auto* editor = qobject_cast<ArtworkTagEditorWidget*>(
        TagEditorWidget::create(TagItemType::Artwork, TagEditorType::Dock, &window));
    editor->setSelection(album.cells());
    // Kept so that the camera gets its own handler back at the end, after photograph() has
    // replaced it several times.
    auto const defaultHandler = camera.execHandler;
    auto photograph = [&camera](QString const& suffix) {
        // The suffix is captured by value because the handler runs after photograph() has
        // returned. Rejected answers each dialog as cancelled, so that the next one starts from
        // the same covers.
        camera.execHandler = [&camera, suffix](QDialog* dialog) {
            camera.shoot(dialog, suffix);
            return int(QDialog::Rejected);
        };
    };
    // Each command comes as a pair: first the handler with the name of the shot, then the trigger
    // that opens the dialog. Swapping the two would file a dialog under the previous name.
    photograph(QStringLiteral("resize"));
    editor->commands()->action(ArtworkEditorCommands::Resize)->trigger();
    photograph(QStringLiteral("convert"));
    editor->commands()->action(ArtworkEditorCommands::Convert)->trigger();
    photograph(QStringLiteral("storage"));
    editor->commands()->action(ArtworkEditorCommands::Relocate)->trigger();
    photograph(QStringLiteral("properties"));
    editor->commands()->action(ArtworkEditorCommands::Properties)->trigger();
    photograph(QStringLiteral("fullSize"));
    editor->commands()->action(ArtworkEditorCommands::FullSize)->trigger();

    // Here the first file has a 600-pixel front cover and the second a 500-pixel back cover, so
    // the dialogs have no common picture to start from.
    CoverFiles differing(2);
    editor->setSelection(differing.cells());
    photograph(QStringLiteral("convertDifferent"));
    editor->commands()->action(ArtworkEditorCommands::Convert)->trigger();
    photograph(QStringLiteral("resizeDifferent"));
    editor->commands()->action(ArtworkEditorCommands::Resize)->trigger();
    camera.execHandler = defaultHandler;
}

// "Edit entire tags" at its album cover tab.
GALLERY_SHOT(coverPage)
{
    CoverFiles album(1);
    QList<ModelDataType> types;
    // Selects the tag items numbered 0 to 125 instead of just the artwork that cells() takes by
    // default.
    for (int type = 0; type < 126; ++type)
        types.append(ModelDataType::tagItem(type));
    MultiTagEditorDialog dialog(album.cells(types), nullptr);
    for (CommonDialogPage* page : dialog.topLevelPages()) {
        // Each page is made current before it is searched, so the one with the cover editor is on
        // display when the loop stops.
        dialog.setCurrentPage(page);
        ArtworkTagEditorWidget* editor = page->findChild<ArtworkTagEditorWidget*>();
        if (!editor)
            continue;
        // QTabWidget keeps its pages in an inner stacked widget, so a page's grandparent is the
        // tab widget. The climb from the editor stops at the first widget for which this holds,
        // which is the page setCurrentWidget() needs. Without a tab widget it ends at the top and
        // changes nothing.
        for (QWidget* w = editor; w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
                tabs->setCurrentWidget(w);
                break;
            }
        }
        break;
    }
    camera.shoot(&dialog);
}
