// Speed of the album cover dock: loading the editor over 10,000 files that share one cover of about
// 1 MB and over 2,000 files with distinct covers of about 300 KB, and resizing a cover that 10,000
// files share. Prints one "name<TAB>milliseconds" line per figure, the median of five runs.
//
//   bench_covers
#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkResizeDialog.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "basalkit/image/CodedImage.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImageWriter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs prepare untimed and step timed, five times over, and returns the middle time in
// milliseconds. With runs of 30, 5, 4, 9 and 6 ms the sorted list is 4, 5, 6, 9, 30 and the result
// is 6, so one slow first run does not move the figure.
double medianMs(std::function<void()> const& prepare, std::function<void()> const& step)
{
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Index 2 is the middle of five values; the run count in the loop and this index have to
    // change together.
    return times.at(2);
}

// Flushed at once, so that a figure shows up when it is ready even if the output goes to a pipe or
// a file.
void figure(char const* name, double ms)
{
    std::printf("%s\t%.1f\tms\n", name, ms);
    std::fflush(stdout);
}

// A noisy picture (so that it does not compress) encoded as JPEG at the quality.
QByteArray noiseJpeg(int side, int quality)
{
    QImage picture(side, side, QImage::Format_RGB32);
    // Seeded with the side, so the same size gives the same picture in every run of the program.
    QRandomGenerator random(side);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // The top byte of an RGB32 pixel is kept at 0xff; the random value decides the three
        // colour bytes.
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.write(picture);
    return buffer.data();
}

// Selects the artwork cell of each file. The list is copied first because a list of AudioFile*
// does not convert to one of AudioFile const*.
AudioFileSelection coverCells(QList<AudioFile*> const& files)
{
    AudioFileSelection selection;
    QList<AudioFile const*> constFiles(files.begin(), files.end());
    selection.unite(constFiles, {ModelDataType::tagItem(int(TagItemType::Artwork))});
    return selection;
}

// Calls image once per file with the indices 0 to count - 1, so the caller decides whether the
// files share a cover or differ.
QList<AudioFile*> filesWith(int count, std::function<CodedImage(int)> const& image, QObject* owner)
{
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i) {
        // A hundred paths to a directory: file 250 becomes /bench/2/250.mp3.
        auto* file = new AudioFile(QStringLiteral("/bench/%1/%2.mp3").arg(i / 100).arg(i), owner);
        auto* tag = new AudioTag;
        tag->appendTagItem(new ArtworkTagItem(image(i), ArtworkTagType::FrontCover, QString()));
        file->setTag(tag, AudioTagType::All);
        files.append(file);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    auto* editor = qobject_cast<ArtworkTagEditorWidget*>(
        TagEditorWidget::create(TagItemType::Artwork, TagEditorType::Dock, &window));

    // Declared at the level of main, since the resize figure at the end uses these files again.
    QObject sharedOwner;
    CodedImage const large(noiseJpeg(620, 100));
    std::fprintf(stderr, "shared cover: %d bytes\n", int(large.data().size()));
    QList<AudioFile*> const shared = filesWith(10000, [&large](int) { return large; }, &sharedOwner);
    AudioFileSelection const sharedCells = coverCells(shared);
    // The empty selection set before each run makes the timed call load all the files anew, not
    // meet a selection that is already there.
    figure("dock reload, 10000 files sharing one cover",
           medianMs([&] { editor->setSelection(AudioFileSelection()); }, [&] { editor->setSelection(sharedCells); }));

    {
        QObject owner;
        QByteArray const base = noiseJpeg(340, 100);
        std::fprintf(stderr, "distinct covers: %d bytes\n", int(base.size()));
        QList<AudioFile*> const distinct = filesWith(
            2000,
            [&base](int i) {
                // The copy shares its data with base until the append detaches it, so base stays
                // as it was for the next file.
                QByteArray bytes = base;
                bytes.append(QByteArray::number(i)); // after the end marker: the same picture, other bytes
                return CodedImage(bytes);
            },
            &owner);
        AudioFileSelection const cells = coverCells(distinct);
        figure("dock reload, 2000 files with distinct covers",
               medianMs([&] { editor->setSelection(AudioFileSelection()); }, [&] { editor->setSelection(cells); }));
    }

    ScriptedUserPrompt prompt;
    // Answers the resize dialog in place of a user: percent, 50, accept. A dialog of another type
    // is rejected.
    prompt.dialogHandler = [](QDialog* dialog) {
        auto* resize = qobject_cast<ArtworkResizeDialog*>(dialog);
        if (!resize)
            return int(QDialog::Rejected);
        resize->percentButton()->setChecked(true);
        resize->firstField()->setValue(50);
        resize->accept();
        return resize->result();
    };
    // The figure before left other files in the editor, so the shared ones are selected again,
    // untimed, ahead of each resize.
    figure("resize of a cover 10000 files share (dialog, rework, editor state)",
           medianMs([&] { editor->setSelection(sharedCells); },
                    [&] { editor->commands()->action(ArtworkEditorCommands::Resize)->trigger(); }));
    return 0;
}
