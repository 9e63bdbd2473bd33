/*
 * Drives the resize, conversion and storage dialogs through the editor's commands and checks what
 * becomes of the covers. The tests make files with CoverFixture, open a dock editor over them and
 * give a ScriptedUserPrompt a dialogHandler, which plays the user. Triggering a command calls that
 * handler with the dialog, takes its return value as the answer and has finished with it when
 * trigger() returns, so the handler must be set first. An accepted change stays pending in the
 * editor's state until apply() sends it through an OperationQueue into the files.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/ArtworkConverterDialog.h"
#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkResizeDialog.h"
#include "app/editors/ArtworkStorageDialog.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/image/ImageUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "facetkit/widgets/SliderSelector.h"
#include "tests/app/editors/CoverFixture.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

using namespace CoverFixture;
using namespace EditorFixture;
using A = ArtworkEditorCommands;

namespace {

// ImageMagick's reading of encoded bytes: "FORMAT WIDTHxHEIGHT".
QString identify(QByteArray const& bytes)
{
    // The file gets no extension, so identify has to tell the format from the bytes and not from a
    // name. A failed write gives an empty string, and a process that fails or takes over 20
    // seconds gives an error text; neither can equal an expected text such as "JPEG 800x400".
    QTemporaryDir dir;
    QString const path = dir.filePath(QStringLiteral("picture"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    // Closing flushes the buffered bytes, so that the other process finds the whole picture on
    // disk.
    file.close();
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h\\n"), path});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("identify failed: ") + QString::fromUtf8(process.readAllStandardError());
    // identify writes one line for each frame it finds; only the first one is kept.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')).first().trimmed();
}

// Reads the notifications as they stand at the moment of the call, so a handler has to call it
// again after each input whose effect it wants to see.
QStringList notificationTexts(CommonDialog const* dialog)
{
    QStringList texts;
    for (UserNotification const& notification : dialog->inputStatus().notifications)
        texts.append(notification.text);
    return texts;
}

QString const onlyTwoOfThree = QStringLiteral(
    "Only 2 out of the selected 3 files will be updated, as the other one doesn't have any album covers.");

} // namespace

// The dialogs of the album cover editor: resizing, format conversion and the storage location.
class TestArtworkDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare notices, labels and undo descriptions with English texts, so the
    // translations must be in place before the first dialog opens.
    void initTestCase() { useEnglishTexts(); }

    // The resize dialog's fields and the sizes the covers get.
    void resize_data()
    {
        // Each size becomes one file with one cover, and expected has the same order. first and
        // second are what is typed into the two fields, pixels or percent depending on the percent
        // column.
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("onlyShrink");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<QSize>>("expected");
        // 1000 x 500 fits into 800 x 800 at a factor of 0.8, giving 800 x 400; 400 x 400 fits
        // already and is left alone.
        QTest::newRow("keep aspect, only shrink")
            << QList<QSize>{{1000, 500}, {400, 400}} << false << true << 800 << 800 << QList<QSize>{{800, 400}, {400, 400}};
        // The same box without the shrink limit doubles 400 x 400 to 800 x 800.
        QTest::newRow("keep aspect, enlarge too")
            << QList<QSize>{{1000, 500}, {400, 400}} << false << false << 800 << 800 << QList<QSize>{{800, 400}, {800, 800}};
        // Half of 1001 x 333 is 500.5 x 166.5, and both fractions are dropped.
        QTest::newRow("percent") << QList<QSize>{{1001, 333}} << true << true << 50 << 50 << QList<QSize>{{500, 166}};
        // One percent of 50 x 20 is 0.5 x 0.2, which is raised to one pixel each way so that the
        // picture does not vanish.
        QTest::newRow("one percent stays a pixel") << QList<QSize>{{50, 20}} << true << true << 1 << 1 << QList<QSize>{{1, 1}};
    }

    void resize()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(bool, percent);
        QFETCH(bool, onlyShrink);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QList<QSize>, expected);
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        QList<AudioFile*> files;
        // files.size() is the number of files made so far, so the paths are /m/0.mp3, /m/1.mp3 and
        // so on. The description expected for a single file relies on the name 0.mp3.
        for (QSize const& size : sizes)
            files.append(coverFile(QStringLiteral("/m/%1.mp3").arg(files.size()), {cover(encoded(size, "JPEG"))}, &owner));
        // The bytes are noted before the edit, because apply() changes the covers in these same
        // files.
        QList<QByteArray> original;
        for (AudioFile* file : files)
            original.append(covers(file).first()->image.data());
        // The new variable hides the function of the same name from its own initialiser on, hence
        // the CoverFixture:: prefix.
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* resize = qobject_cast<ArtworkResizeDialog*>(dialog);
            if (!resize)
                return int(QDialog::Rejected);
            // The unit is chosen before the numbers are typed: switching to percent sets the first
            // field to 100, as resizeFields() shows, and would overwrite a number entered earlier.
            resize->percentButton()->setChecked(percent);
            resize->onlyShrinkBox()->setChecked(onlyShrink);
            resize->firstField()->setValue(first);
            resize->secondField()->setValue(second);
            resize->accept();
            return resize->result();
        };
        editor->commands()->action(A::Resize)->trigger();
        QVERIFY(apply(editor, queue));
        // The text counts the selected files, not the changed covers: in the first row it says 2
        // files although the 400 x 400 cover stays as it was.
        QCOMPARE(queue.lastUndoOperation()->description(),
                 files.size() == 1 ? QStringLiteral("resize album cover of file 0.mp3") : QStringLiteral("resize album cover of 2 files"));
        for (int i = 0; i < files.size(); ++i) {
            CodedImage const image = covers(files.at(i)).first()->image;
            QCOMPARE(image.size(), expected.at(i));
            // A cover that keeps its size keeps its bytes; the others are read back by another decoder.
            if (expected.at(i) == sizes.at(i))
                QCOMPARE(image.data(), original.at(i));
            else
                QCOMPARE(identify(image.data()), QStringLiteral("JPEG %1x%2").arg(expected.at(i).width()).arg(expected.at(i).height()));
        }
    }

    // The fields as the dialog opens and couples them: a uniform 600 x 600 hides only-shrink and
    // couples the fields; a 5000 x 2500 cover starts at 4096 x 2048, keeping the ratio; percent
    // starts at 100; unticking keep-aspect there copies the first field; the notice counts covers.
    void resizeFields()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        // The third file gets a combined tag without a cover. It adds nothing to the uniform size,
        // but makes the notice speak of 2 out of 3 files.
        QList<AudioFile*> files{coverFile(QStringLiteral("/m/a.mp3"), {cover(encoded(QSize(600, 600), "PNG"))}, &owner),
                                coverFile(QStringLiteral("/m/b.mp3"), {cover(encoded(QSize(600, 600), "PNG"))}, &owner),
                                coverFile(QStringLiteral("/m/c.mp3"), {}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        QStringList seen;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* resize = qobject_cast<ArtworkResizeDialog*>(dialog);
            if (!resize)
                return int(QDialog::Rejected);
            // isVisibleTo() tells whether the box would show if the dialog did, so the answer does
            // not depend on the window being on screen.
            seen << QString::number(resize->onlyShrinkBox()->isVisibleTo(resize)) << resize->firstLabel()->text()
                 << resize->secondLabel()->text() << QString::number(resize->firstField()->value())
                 << QString::number(resize->secondField()->value());
            resize->firstField()->setValue(300);
            seen << QString::number(resize->secondField()->value());
            resize->percentButton()->setChecked(true);
            seen << QString::number(resize->firstField()->value()) << resize->firstLabel()->text();
            resize->firstField()->setValue(40);
            // 40 is typed while the aspect is still kept; unticking the box afterwards is what
            // brings the 40 into the second field.
            resize->keepAspectBox()->setChecked(false);
            seen << QString::number(resize->secondField()->value()) << notificationTexts(resize);
            return int(QDialog::Rejected);
        };
        editor->commands()->action(A::Resize)->trigger();
        // In order: only-shrink hidden, the two labels, the starting 600 x 600, the 300 that
        // followed the first field, 100 and the new label after the switch to percent, the copied
        // 40, and the notice. The notices are appended one by one, so an extra one would make the
        // lists differ too.
        QCOMPARE(seen, QStringList({"0", "Width", "Height", "600", "600", "300", "100", "Percentage", "40", onlyTwoOfThree}));

        AudioFile* huge = coverFile(QStringLiteral("/m/huge.mp3"), {cover(encoded(QSize(5000, 2500), "PNG"))}, &owner);
        // The same editor is pointed at another file, and the next dialog must take its starting
        // size from that cover and not from the three before.
        editor->setSelection(cells(&model, {huge}, TagItemType::Artwork));
        QSize start;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* resize = qobject_cast<ArtworkResizeDialog*>(dialog);
            start = QSize(resize->firstField()->value(), resize->secondField()->value());
            return int(QDialog::Rejected);
        };
        editor->commands()->action(A::Resize)->trigger();
        // The width is cut from 5000 to 4096, and the height follows: 2500 * 4096 / 5000 = 2048.
        QCOMPARE(start, QSize(4096, 2048));
        // Both dialogs were rejected, so changing their fields must have left no edit behind.
        QVERIFY(!editor->hasPendingChanges());
    }

    // Two runs at 50 % give a quarter of the loaded size, encoded once from the loaded pixels.
    void resizeTwiceFromLoadedPixels()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const loaded = encoded(QSize(400, 200), "JPEG", Qt::darkRed, 80);
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"), {cover(loaded)}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        // One handler answers both runs. The 50 % refers to the size reached so far: 400 x 200
        // becomes 200 x 100 and then 100 x 50.
        prompt.dialogHandler = [](QDialog* dialog) {
            auto* resize = qobject_cast<ArtworkResizeDialog*>(dialog);
            resize->percentButton()->setChecked(true);
            resize->firstField()->setValue(50);
            resize->accept();
            return resize->result();
        };
        editor->commands()->action(A::Resize)->trigger();
        editor->commands()->action(A::Resize)->trigger();
        // The expected bytes come from a single scaling of the loaded picture straight to 100 x
        // 50, set on a copy of the loaded cover. Scaling the 200 x 100 result of the first run
        // once more, or encoding twice, would lose detail in between and give other bytes.
        CodedImage expected = loaded;
        expected.setImage(loaded.image().scaled(100, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Nothing is applied in this test; the result is read from the editor's state, where it is
        // still pending, under the file as key.
        CodedImage const current = editor->editState().currentData()->currentImages.value(file);
        QCOMPARE(current.size(), QSize(100, 50));
        QCOMPARE(current.data(), expected.data());
    }

    // A cover whose bytes do not decode keeps them; the failure is shown in the log dialog.
    void undecodableCoverKept()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        QByteArray const junk("\xff\xd8\xff\xe0" " not really a picture");
        AudioFile* file = coverFile(QStringLiteral("/m/a.mp3"), {cover(CodedImage(junk))}, &owner);
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, {file}, &window);
        QStringList shown;
        // The one trigger opens two dialogs, and this handler sees both: it accepts the converter
        // with the first format and merely notes and closes the other. The class names are kept in
        // order of appearance, which shows that the log comes after the conversion was tried.
        prompt.dialogHandler = [&shown](QDialog* dialog) {
            shown.append(QString::fromLatin1(dialog->metaObject()->className()));
            if (auto* convert = qobject_cast<ArtworkConverterDialog*>(dialog)) {
                convert->formatButtons().first()->click();
                convert->accept();
                return convert->result();
            }
            return int(QDialog::Rejected);
        };
        editor->commands()->action(A::Convert)->trigger();
        QCOMPARE(shown, QStringList({"ArtworkConverterDialog", "LogMessageDialog"}));
        // Accepting the converter alone must not count as an edit: with no cover converted, the
        // state still holds the loaded bytes and there is nothing to apply.
        QCOMPARE(editor->editState().currentData()->currentImages.value(file).data(), junk);
        QVERIFY(!editor->hasPendingChanges());
    }

    // The conversion dialog: the formats come from the image writer; JPEG and PNG covers together
    // keep their format unless told otherwise; BMP has no quality; converting a cover stored in
    // folder.jpeg to PNG renames it folder.png.
    void convert()
    {
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        QStringList const formats = ImageUtil::supportedCommonWriteFormats();
        // Which formats can be written depends on the image plugins of the Qt at hand. Only PNG is
        // demanded, as the linked covers are converted to it later; BMP is checked only where it
        // is offered.
        QVERIFY(formats.contains(QStringLiteral("PNG")));
        QList<AudioFile*> files{
            coverFile(dir.filePath(QStringLiteral("a.mp3")), {cover(encoded(QSize(30, 20), "JPEG"))}, &owner),
            coverFile(dir.filePath(QStringLiteral("b.mp3")), {cover(encoded(QSize(30, 20), "PNG"))}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        QStringList seen;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* convert = qobject_cast<ArtworkConverterDialog*>(dialog);
            if (!convert)
                return int(QDialog::Rejected);
            QStringList buttons;
            for (QRadioButton* button : convert->formatButtons())
                buttons.append(button->text());
            seen << buttons.join(QLatin1Char(',')) << QString::number(convert->keepFormatButton()->isChecked());
            // BMP is only visited to see the quality group go and its notice come; the answer is
            // given with another format afterwards.
            for (QRadioButton* button : convert->formatButtons()) {
                if (button->text() == QLatin1String("BMP")) {
                    button->click();
                    seen << QString::number(convert->qualityGroup()->isVisibleTo(convert)) << notificationTexts(convert);
                }
            }
            // Leaving BMP for the first format, which the results show to be JPEG, must bring the
            // quality group back, and only then is a quality of 55 entered.
            convert->formatButtons().first()->click();
            seen << QString::number(convert->qualityGroup()->isVisibleTo(convert));
            convert->userQualityButton()->click();
            convert->qualitySelector()->setValue(55);
            convert->accept();
            return convert->result();
        };
        editor->commands()->action(A::Convert)->trigger();
        // Built in the order in which the handler fills seen: the formats and the keep button, two
        // entries for BMP if it exists, and last the quality group shown again.
        QStringList expected{formats.join(QLatin1Char(',')), "1"};
        if (formats.contains(QStringLiteral("BMP")))
            expected << "0" << "The selected image format doesn't support a quality setting.";
        expected << "1";
        QCOMPARE(seen, expected);
        QVERIFY(apply(editor, queue));
        for (AudioFile* file : files) {
            CodedImage const image = covers(file).first()->image;
            QCOMPARE(identify(image.data()), QStringLiteral("JPEG 30x20"));
            // Both covers report 55, including the one that was a PNG, as both were encoded with
            // the chosen quality.
            QCOMPARE(image.quality(), 55);
        }

        // Linked covers: with the formats kept the name stays; converted to PNG it follows.
        auto* linkedA = cover(encoded(QSize(16, 16), "JPEG"));
        linkedA->fileName = QStringLiteral("folder.jpeg");
        // basePath is the path of the audio file itself, not of its folder; the short fileName is
        // meant relative to the folder that file lies in.
        linkedA->basePath = files.at(0)->path();
        // This cover has PNG data under a .jpeg name. Together with the JPEG one it makes the
        // formats differ, so the dialog opens with "keep" chosen.
        auto* linkedB = cover(encoded(QSize(16, 16), "PNG"));
        linkedB->fileName = QStringLiteral("folder.jpeg");
        linkedB->basePath = files.at(1)->path();
        // New file objects on the paths of the first two, so that each cover's basePath is the
        // path of the file that holds it.
        QList<AudioFile*> linked{coverFile(files.at(0)->path(), {linkedA}, &owner), coverFile(files.at(1)->path(), {linkedB}, &owner)};
        editor->setSelection(cells(&model, linked, TagItemType::Artwork));
        for (QString const& format : {QStringLiteral("keep"), QStringLiteral("PNG")}) {
            prompt.dialogHandler = [format](QDialog* dialog) {
                auto* convert = qobject_cast<ArtworkConverterDialog*>(dialog);
                // Both rounds have to open at "keep". If the PNG round did not, it would be
                // rejected here and the name would stay folder.jpeg, failing the comparison after
                // the trigger.
                if (!convert->keepFormatButton()->isChecked())
                    return int(QDialog::Rejected);
                // "keep" is not the name of a format, so in that round no button is clicked and
                // the dialog is accepted just as it opened.
                for (QRadioButton* button : convert->formatButtons()) {
                    if (button->text() == format)
                        button->click();
                }
                convert->accept();
                return convert->result();
            };
            editor->commands()->action(A::Convert)->trigger();
            QCOMPARE(editor->editState().currentData()->uniformValues.at(ArtworkEditState::StorageLocation).toString(),
                     format == QLatin1String("keep") ? QStringLiteral("folder.jpeg") : QStringLiteral("folder.png"));
        }
        // The PNG round works on the state that the first round left, and one apply() writes the
        // outcome into both files.
        QVERIFY(apply(editor, queue));
        for (AudioFile* file : linked) {
            QCOMPARE(covers(file).first()->fileName, QStringLiteral("folder.png"));
            QCOMPARE(identify(covers(file).first()->image.data()), QStringLiteral("PNG 16x16"));
        }
    }

    // The storage dialog's answer to a typed name (covers JPEG unless said): the name stored, the
    // notifications, and whether OK is possible.
    void storageName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mixedFormats");
        QTest::addColumn<QString>("stored"); // empty: OK disabled
        QTest::addColumn<QString>("notice");
        QString const later = QStringLiteral("Linked album cover image files will be updated when the audio tags are saved.");
        QString const mismatch = QStringLiteral(
            "The entered file name extension doesn't match the album cover image format of at least one selected audio file.");
        QString const rule = QStringLiteral("The image file must lie in the folder of each audio file (or below it), have an "
                                            "image file name extension and contain no \"..\" step.");
        // Both covers are JPEG here, and jpg is the suffix that a bare name gets for them.
        QTest::newRow("suffix added") << "cover" << false << "cover.jpg" << later;
        // The point already typed is used and not doubled, so the name does not become
        // "cover..jpg".
        QTest::newRow("after the point") << "cover." << false << "cover.jpg" << later;
        // A suffix of another image format is no obstacle: the name is stored as typed, and the
        // notice only tells of the mismatch.
        QTest::newRow("other suffix") << "cover.png" << false << "cover.png" << mismatch;
        QTest::newRow("subfolder") << "art/cover.jpg" << false << "art/cover.jpg" << later;
        // One cover is JPEG and the other PNG, so no single suffix suits both. The bare name gets
        // none and then breaks the rule about extensions.
        QTest::newRow("no suffix, formats differ") << "cover" << true << "" << rule;
        QTest::newRow("step up") << "../cover.jpg" << false << "" << rule;
        // The audio files lie in a QTemporaryDir, a new folder of its own, so /tmp itself is
        // outside it even where that folder is created below /tmp.
        QTest::newRow("absolute elsewhere") << "/tmp/cover.jpg" << false << "" << rule;
        QTest::newRow("not an image") << "cover.txt" << false << "" << rule;
        // Two spaces count as no name at all and get a notice of their own instead of the rule.
        QTest::newRow("empty") << "  " << false << "" << "Please enter an album cover image file name.";
    }

    void storageName()
    {
        QFETCH(QString, name);
        QFETCH(bool, mixedFormats);
        QFETCH(QString, stored);
        QFETCH(QString, notice);
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const jpeg = encoded(QSize(8, 8), "JPEG");
        QList<AudioFile*> files{coverFile(dir.filePath(QStringLiteral("a.mp3")), {cover(jpeg)}, &owner),
                                coverFile(dir.filePath(QStringLiteral("b.mp3")),
                                          {cover(mixedFormats ? encoded(QSize(8, 8), "PNG") : jpeg)}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        bool acceptable = false;
        QStringList texts;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* storage = qobject_cast<ArtworkStorageDialog*>(dialog);
            // Two embedded covers must open as embedded and without a keep button, which is null
            // here because there is no mixture to keep. Otherwise the handler leaves without
            // reading a notice, texts stays empty and the row fails, whatever its expected name.
            if (!storage || !storage->embeddedButton()->isChecked() || storage->keepButton())
                return int(QDialog::Rejected);
            storage->externalButton()->click();
            storage->nameField()->setText(name);
            // Read straight after setText(), so the dialog has to judge the name as it is typed
            // and not only when it is accepted.
            acceptable = storage->okButton->isEnabled();
            texts = notificationTexts(storage);
            if (!acceptable)
                return int(QDialog::Rejected);
            storage->accept();
            return storage->result();
        };
        editor->commands()->action(A::Relocate)->trigger();
        QCOMPARE(acceptable, !stored.isEmpty());
        // Only the presence of the notice is asked for, as others may stand beside it; on failure
        // all the texts are printed.
        QVERIFY2(texts.contains(notice), qPrintable(texts.join(QLatin1Char('|'))));
        // With OK disabled the handler rejected the dialog, so these rows end with nothing pending
        // and have no operation to look at.
        if (stored.isEmpty()) {
            QVERIFY(!editor->hasPendingChanges());
            return;
        }
        OperationQueue queue;
        QVERIFY(apply(editor, queue));
        QCOMPARE(queue.lastUndoOperation()->description(), QStringLiteral("change album cover storage location of 2 files"));
        for (AudioFile* file : files) {
            ArtworkTagItem const* item = covers(file).first();
            QCOMPARE(item->fileName, stored);
            // The item must be marked as modified although only its storage was changed and not
            // its picture.
            QVERIFY(item->modified);
        }
    }

    // Covers that agree within each folder but not across: a name per folder is fine, one file
    // for all is a conflict. After the save the image file lies beside each audio file with the
    // cover's bytes; back to embedded keeps the bytes.
    void storageFolders()
    {
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one/sub")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("two")));
        // The two colours make covers with different bytes: a.mp3 and b.mp3 in folder one agree,
        // c.mp3 in folder two differs.
        CodedImage const red = encoded(QSize(8, 8), "JPEG", Qt::red);
        CodedImage const blue = encoded(QSize(8, 8), "JPEG", Qt::blue);
        QList<AudioFile*> files{coverFile(dir.filePath(QStringLiteral("one/a.mp3")), {cover(red)}, &owner),
                                coverFile(dir.filePath(QStringLiteral("one/b.mp3")), {cover(red)}, &owner),
                                coverFile(dir.filePath(QStringLiteral("two/c.mp3")), {cover(blue)}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, files, &window);
        auto answer = [&](QString const& name, bool* acceptable, QStringList* texts) {
            // The handler runs after answer() has returned, so it takes copies of the name and of
            // the two pointers; references to these parameters would be dangling by then. The
            // variables pointed to belong to the test and live long enough.
            prompt.dialogHandler = [=](QDialog* dialog) {
                auto* storage = qobject_cast<ArtworkStorageDialog*>(dialog);
                storage->externalButton()->click();
                storage->nameField()->setText(name);
                *acceptable = storage->okButton->isEnabled();
                *texts = notificationTexts(storage);
                if (!*acceptable)
                    return int(QDialog::Rejected);
                storage->accept();
                return storage->result();
            };
        };
        bool acceptable = false;
        QStringList texts;
        // For the files in one/ this name leads through sub and back up to two/x.jpg. Both folders
        // exist, so a missing folder cannot be the reason for the refusal; the steps up are.
        answer(QStringLiteral("sub/../../two/x.jpg"), &acceptable, &texts);
        editor->commands()->action(A::Relocate)->trigger();
        QVERIFY(!acceptable);

        // The file must be there before the dialog opens. Its bytes differ from the blue cover
        // meant for that place, which calls for the notice about replacing it; one/ has no such
        // file.
        QFile existing(dir.filePath(QStringLiteral("two/folder.jpg")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("other bytes");
        existing.close();
        answer(QStringLiteral("folder.jpg"), &acceptable, &texts);
        editor->commands()->action(A::Relocate)->trigger();
        QVERIFY(acceptable);
        QVERIFY2(texts.contains(QStringLiteral("The existing file %1 holds a different image and will be replaced when the "
                                               "audio tags are saved.")
                                    .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("two/folder.jpg"))))),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(apply(editor, queue));
        // Applying the edit changes the tags; the image files are brought up to date by this call,
        // which gets the path of the audio file to find the folder. The files a.mp3 and b.mp3
        // share one/folder.jpg, which works because both hold the red cover.
        for (AudioFile* file : files)
            covers(file).first()->updateLinkedArtwork_E(file->path());
        // A file that cannot be opened reads as empty bytes, which match neither cover, so a
        // missing image fails the comparison.
        auto read = [&dir](QString const& name) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QCOMPARE(read(QStringLiteral("one/folder.jpg")), red.data());
        QCOMPARE(read(QStringLiteral("two/folder.jpg")), blue.data());

        // Linked with one name: external is chosen and the name shown; embedded brings the bytes back in.
        editor->setSelection(editor->selection());
        bool external = false;
        QString shown;
        // The button and the name are read before embedded is clicked, as they are to show the
        // state in which the dialog opened.
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* storage = qobject_cast<ArtworkStorageDialog*>(dialog);
            external = storage->externalButton()->isChecked();
            shown = storage->nameField()->text();
            storage->embeddedButton()->click();
            storage->accept();
            return storage->result();
        };
        editor->commands()->action(A::Relocate)->trigger();
        QVERIFY(external);
        QCOMPARE(shown, QStringLiteral("folder.jpg"));
        QVERIFY(apply(editor, queue));
        // An empty file name marks a cover as embedded again. The third file is checked, whose
        // blue bytes had replaced the older file on disk.
        QVERIFY(covers(files.at(2)).first()->fileName.isEmpty());
        QCOMPARE(covers(files.at(2)).first()->image.data(), blue.data());

        // Absolute: one file for covers that differ.
        answer(dir.filePath(QStringLiteral("one/all.jpg")), &acceptable, &texts);
        // Only a.mp3 and b.mp3 are selected now. Both hold the red cover and lie in one/, so a
        // single absolute name there can serve them both and OK stays possible.
        editor->setSelection(cells(&model, {files.at(0), files.at(1)}, TagItemType::Artwork));
        editor->commands()->action(A::Relocate)->trigger();
        QVERIFY(acceptable);
    }

    // Mixed storage starts at "keep", and OK with it records nothing; differing names start as
    // "different" and stay each file's own.
    void storageKeep()
    {
        ScriptedUserPrompt prompt;
        QTemporaryDir dir;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        CodedImage const jpeg = encoded(QSize(8, 8), "JPEG");
        // Makes an audio file whose cover is linked under a name of its own, with basePath set to
        // the path of that same file.
        auto linked = [&](QString const& audio, QString const& name) {
            auto* item = cover(jpeg);
            item->fileName = name;
            item->basePath = dir.filePath(audio);
            return coverFile(dir.filePath(audio), {item}, &owner);
        };
        // One linked cover, one embedded and one file without any: the first two make the storage
        // mixed, so that a keep button exists, and the third brings in the notice about 2 out of
        // 3.
        QList<AudioFile*> mixed{linked(QStringLiteral("a.mp3"), QStringLiteral("a.jpg")),
                                coverFile(dir.filePath(QStringLiteral("b.mp3")), {cover(jpeg)}, &owner),
                                coverFile(dir.filePath(QStringLiteral("c.mp3")), {}, &owner)};
        ArtworkTagEditorWidget* editor = CoverFixture::editor(TagEditorType::Dock, &model, mixed, &window);
        QStringList seen;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* storage = qobject_cast<ArtworkStorageDialog*>(dialog);
            seen << QString::number(storage->storageMode()) << QString::number(storage->keepButton()->isChecked())
                 << notificationTexts(storage);
            storage->embeddedButton()->click();
            seen << notificationTexts(storage);
            // The choice goes back to keep before the dialog is accepted; accepting with embedded
            // chosen would move the linked cover of a.mp3 into the tag.
            storage->keepButton()->click();
            storage->accept();
            return storage->result();
        };
        editor->commands()->action(A::Relocate)->trigger();
        // The notifications of both states, keep and embedded, went into the same list, so the
        // single notice expected here means that it shows in just one of them.
        QCOMPARE(seen, QStringList({"0", "1", onlyTwoOfThree}));
        QVERIFY(!editor->hasPendingChanges());

        QList<AudioFile*> named{linked(QStringLiteral("d.mp3"), QStringLiteral("d.jpg")),
                                linked(QStringLiteral("e.mp3"), QStringLiteral("e.jpg"))};
        editor->setSelection(cells(&model, named, TagItemType::Artwork));
        QString field;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* storage = qobject_cast<ArtworkStorageDialog*>(dialog);
            field = storage->nameField()->text();
            // Clearing the text when no edit button is offered makes the one comparison after the
            // trigger cover both: the placeholder text and the button.
            if (!storage->editButton()->isVisibleTo(storage))
                field.clear();
            storage->accept();
            return storage->result();
        };
        editor->commands()->action(A::Relocate)->trigger();
        QCOMPARE(field, TagEditorWidget::differentText());
        // The placeholder must not be taken for a file name: accepting it untouched leaves d.jpg
        // and e.jpg as they were, with nothing pending.
        QVERIFY(!editor->hasPendingChanges());
    }
};

BRINDLE_TEST(TestArtworkDialogs)
#include "TestArtworkDialogs.moc"
