/*
 * Drives the lyrics editor through its actions and checks the text field, the audio file and the
 * text files on disk. Answers to dialogs are queued in ScriptedUserPrompt before an action is
 * triggered, so each trigger must find its answers waiting. An edit reaches the audio file only
 * through applyPending, which hands it to an operation and the queue; the lyrics are read back
 * after that.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/LyricsTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "tests/app/editors/EditorFixture.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QPlainTextEdit>

using namespace EditorFixture;

namespace {

// The last two arguments are fixed, so files made here differ in nothing but path and text.
AudioFile* lyricsFile(QString const& path, QString const& text, QObject* parent)
{
    return fileWithItems(path, {new LyricsTagItem(text, QString(), QLocale::English)}, parent);
}

// Returns false when there is nothing to apply, so a test can demand that an edit was really
// pending. The operation's parent dies on return, while openAndSave still reads the description
// from the undo stack, so the queue must hold the operation by itself.
bool applyPending(TagEditorWidget* editor, OperationQueue& queue)
{
    if (!editor->hasPendingChanges())
        return false;
    QObject parent;
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    editor->accept(operation);
    queue.apply(operation);
    return true;
}

} // namespace

// The lyrics editor: its common text, its actions, and lyrics files in and out.
class TestLyricsTagEditor : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare the words "different" and "add lyrics to" literally, which needs English
    // texts.
    void initTestCase() { useEnglishTexts(); }

    // Differing lyrics: "different", edit shown; edit empties the field and shows undo, undo
    // returns to "different"; nothing is written then.
    void differingLyrics()
    {
        QObject owner;
        EditorTestModel model;
        QWidget window;
        auto* editor = qobject_cast<LyricsTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Lyrics, TagEditorType::FirstValue, &window));
        QVERIFY(editor);
        // create gives null for a kind of editor that lyrics do not have, so a caller asking for
        // an in-place editor must check the result.
        QVERIFY(!TagEditorWidget::create(TagItemType::Lyrics, TagEditorType::InPlace, &window));
        editor->setSelection(cells(&model, {lyricsFile("/m/a.mp3", "la", &owner), lyricsFile("/m/b.mp3", "lo", &owner)},
                                   TagItemType::Lyrics));
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("different"));
        // The word is a notice and not lyrics. The field is locked and save is off so that it can
        // be neither typed over nor written to a file.
        QVERIFY(!editor->textEdit()->isEnabled());
        QVERIFY(editor->editAction()->isVisible());
        QVERIFY(!editor->undoAction()->isVisible());
        QVERIFY(!editor->saveAction()->isEnabled());
        QVERIFY(editor->propertiesAction()->isEnabled());
        editor->editAction()->trigger();
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
        QVERIFY(editor->textEdit()->isEnabled());
        QVERIFY(editor->undoAction()->isVisible());
        editor->undoAction()->trigger();
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("different"));
        // Going back to the notice must drop the edit too, or applying would replace both files'
        // lyrics.
        QVERIFY(!editor->hasPendingChanges());
    }

    // A file in UTF-16 with a byte-order mark and CRLF opens with its characters and single line
    // breaks; an edit records "add lyrics to"; saving writes UTF-8 with a mark and CRLF.
    void openAndSave()
    {
        QTemporaryDir dir;
        QString const input = dir.filePath(QStringLiteral("in.txt"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString const text = QStringLiteral("Über die See\r\nzweite Zeile");
        QByteArray bytes("\xff\xfe", 2);
        // utf16() gives the byte order of the machine, so the mark FF FE fits on a little-endian
        // one. size() counts units of two bytes, hence the factor 2.
        bytes.append(reinterpret_cast<char const*>(text.utf16()), text.size() * 2);
        file.write(bytes);
        // Flushes the text to disk before the editor opens the same path.
        file.close();

        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = lyricsFile(dir.filePath(QStringLiteral("a.mp3")), QStringLiteral("old"), &owner);
        QWidget window;
        auto* editor = static_cast<LyricsTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Lyrics, TagEditorType::FirstValue, &window));
        editor->setSelection(cells(&model, {a}, TagItemType::Lyrics));
        QVERIFY(!editor->hasPendingChanges());

        // The field holds "old", so opening asks first. The answer No must end the action before
        // the file dialog, which is why no openFileName request may be recorded.
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        editor->openAction()->trigger();
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("old"));
        QCOMPARE(prompt.requestsOf(QStringLiteral("openFileName")).size(), 0);

        // Made after the refused attempt, so the single signal counted below belongs to the
        // accepted one.
        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        prompt.pathAnswers.enqueue({input});
        editor->openAction()->trigger();
        QCOMPARE(finished.count(), 1);
        // The dialog starts in the folder of the audio file, which lies in the temporary folder
        // here.
        QCOMPARE(prompt.requestsOf(QStringLiteral("openFileName")).first().dir, dir.path());
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("Über die See\nzweite Zeile"));
        QVERIFY(applyPending(editor, queue));
        QCOMPARE(texts(a, TagItemType::Lyrics), QStringList{"Über die See\nzweite Zeile"});
        QVERIFY(queue.undoStack().last()->description().startsWith(QStringLiteral("add lyrics to")));

        QString const output = dir.filePath(QStringLiteral("out.txt"));
        prompt.pathAnswers.enqueue({output});
        editor->saveAction()->trigger();
        QFile saved(output);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file was opened without the text flag, so the bytes are compared as written and CRLF
        // stays visible. The input was UTF-16, so saving does not keep the encoding that was read.
        QCOMPARE(saved.readAll(), QByteArray("\xef\xbb\xbf") + QStringLiteral("Über die See\r\nzweite Zeile").toUtf8());
    }

    // A file that cannot be read shows the log and changes nothing.
    void unreadableFile()
    {
        ScriptedUserPrompt prompt;
        QObject owner;
        EditorTestModel model;
        QWidget window;
        auto* editor = static_cast<LyricsTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Lyrics, TagEditorType::FirstValue, &window));
        // This file has no lyrics, so there is no text to ask about and a path is the only answer
        // queued.
        editor->setSelection(cells(&model, {file("/m/a.mp3", {}, &owner)}, TagItemType::Lyrics));
        QSignalSpy finished(editor, &TagEditorWidget::editingFinished);
        prompt.pathAnswers.enqueue({QStringLiteral("/nonexistent/lyrics.txt")});
        editor->openAction()->trigger();
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        // A host that applies edits on this signal must not hear of a failed read.
        QCOMPARE(finished.count(), 0);
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
        QVERIFY(!editor->hasPendingChanges());
    }
};

BRINDLE_TEST(TestLyricsTagEditor)
#include "TestLyricsTagEditor.moc"
