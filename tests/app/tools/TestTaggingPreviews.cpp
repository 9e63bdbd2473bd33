/*
 * Checks the tables in which the tagging preview and the artwork preview show a pending
 * ModelUpdateOperation. A test builds files, puts new tags into an operation, gives both to a
 * widget and compares the table, flattened to strings by cells(), after changes of the settings.
 * The widgets' members are set directly, so the test itself must call prepareTable() or
 * setupGui(), or pick an update set, to bring the table in line with them.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/UpdateSet.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/shell/BrindletuneApp.h"
#include "app/tools/ArtworkTaggingPreviewWidget.h"
#include "app/tools/TaggingPreviewTableWidget.h"
#include "app/tools/TaggingPreviewWidget.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

namespace {

ModelDataType const title = ModelDataType::tagItem(int(TagItemType::Title));
ModelDataType const artist = ModelDataType::tagItem(int(TagItemType::Artist));
ModelDataType const fileName = ModelDataType::fileAttribute(0);

// The table as rows of "value" cells, a "*" after highlighted ones; column 0 left out.
QStringList cells(ExtTableWidget const* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList columns;
        for (int column = 1; column < table->columnCount(); ++column) {
            QTableWidgetItem const* item = table->item(row, column);
            QString text = item ? item->text() : QString();
            QVariant const value = item ? item->data(Qt::DisplayRole) : QVariant();
            // Display data of another type than string, such as a picture, is marked as present
            // and no more: a red and a blue cover both read "img".
            if (value.isValid() && value.userType() != QMetaType::QString)
                text = QStringLiteral("img");
            // A highlight is told by a background being set at all, whatever its colour. An empty
            // cell can be highlighted too, which gives a lone "*".
            if (item && item->data(Qt::BackgroundRole).isValid())
                text += QLatin1Char('*');
            columns.append(text);
        }
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}

CodedImage picture(QColor const& color)
{
    return CodedImage(TestSupport::imageBytes(color, "PNG", 40, 40));
}

void addCover(AudioTag* tag, QColor const& color, ArtworkTagType type = ArtworkTagType::FrontCover)
{
    tag->appendTagItem(new ArtworkTagItem(picture(color), type, color.name()));
}

struct PreviewFixture
{
    // Declared before files, whose initializer passes its address on: members are initialized in
    // the order of declaration.
    QObject owner;
    // a: title and artist change; b: unchanged; c: not held by the operation.
    QList<AudioFile*> files = AppTestUtil::taggedFiles({"|||x|Old A", "|||x|Old B", "|||x|Old C"}, &owner);
    ModelUpdateOperation operation{AudioFileSelection()};

    PreviewFixture()
    {
        AudioTag* a = operation.newAudioTag(files[0]);
        a->setTagValue(TagItemType::Title, QStringLiteral("New A"), 0);
        a->setTagValue(TagItemType::Artist, QStringLiteral("Artist"), 0);
        // The new tag is left as it comes, so file b is held by the operation without a change and
        // must show no highlight.
        operation.newAudioTag(files[1]);
    }
};

} // namespace

class TestTaggingPreviews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        Settings::setValue(BrindletuneApp::modifiedColorSetting, QStringLiteral("#c8ffc8"));
    }

    void taggingPreview()
    {
        PreviewFixture f;
        TaggingPreviewWidget widget;
        widget.audioFiles = AppTestUtil::constFiles(f.files);
        widget.dataTypes = {title, artist, fileName};
        widget.prepareTable();
        ExtTableWidget* table = widget.previewTable->table;
        widget.updateGui();
        // Without an operation the rows exist but their cells are blank: three data types give two
        // bars per row.
        QCOMPARE(cells(table), (QStringList{"||", "||", "||"}));

        widget.operation = &f.operation;
        // Nothing else is called after this: choosing the update set has to refill the table from
        // the operation set just before.
        widget.updateSetSelector->setSelectedUpdateSet(UpdateSet::updateAllSet());
        QCOMPARE(cells(table), (QStringList{"New A*|Artist*|", "Old B||", "Old C||"}));
        QCOMPARE(table->item(0, 1)->background().color(), QColor(QStringLiteral("#c8ffc8")));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("0.mp3"));

        widget.previewTable->showOriginalButton->click();
        // File a had no artist before, so its cell is empty yet still highlighted: the mark means
        // that old and new differ, not that there is text to see.
        QCOMPARE(cells(table), (QStringList{"Old A*|*|", "Old B||", "Old C||"}));
        widget.previewTable->highlightButton->click();
        QCOMPARE(cells(table), (QStringList{"Old A||", "Old B||", "Old C||"}));
        widget.previewTable->highlightButton->click();
        widget.previewTable->showUpdatedButton->click();

        // A set that leaves the artist out shows the old artist, not highlighted.
        widget.updateSetSelector->setSelectedUpdateSet(UpdateSet(-1, QString(), {{title, UpdateType::UpdateAlways}}));
        QCOMPARE(cells(table), (QStringList{"New A*||", "Old B||", "Old C||"}));
    }

    void emptyNewValue()
    {
        PreviewFixture f;
        // The fixture has already asked for a new tag of this file; this asks again and takes the
        // title out, so the old value is "Old B" and the new one is empty.
        f.operation.newAudioTag(f.files[1])->removeTagItems(TagItemType::Title);
        TaggingPreviewWidget widget;
        widget.audioFiles = {f.files[1]};
        widget.dataTypes = {title};
        widget.prepareTable();
        widget.operation = &f.operation;
        widget.updateSetSelector->setSelectedUpdateSet(UpdateSet::updateAllSet());
        QCOMPARE(cells(widget.previewTable->table), QStringList{"*"});
        widget.previewTable->showOriginalButton->click();
        QCOMPARE(cells(widget.previewTable->table), QStringList{"Old B*"});
    }

    // Two front covers before, one after, beside files with one: two front cover slots; the
    // second of that file changes.
    void artworkSlots()
    {
        QObject owner;
        QList<AudioFile*> const files = AppTestUtil::taggedFiles({"|||x|a", "|||x|b", "|||x|c"}, &owner);
        AudioTag* tagA = files[0]->tags().value(AudioTagType::All);
        addCover(tagA, Qt::red);
        addCover(tagA, Qt::green);
        addCover(files[1]->tags().value(AudioTagType::All), Qt::blue);
        ModelUpdateOperation operation{AudioFileSelection()};
        AudioTag* newA = operation.newAudioTag(files[0]);
        // Drop whatever artwork the new tag holds first, so that red is its only cover: file a
        // goes from red and green to red.
        newA->removeTagItems(TagItemType::Artwork);
        addCover(newA, Qt::red);
        AudioTag* newB = operation.newAudioTag(files[1]);
        newB->removeTagItems(TagItemType::Artwork);
        addCover(newB, Qt::yellow);

        ArtworkTaggingPreviewWidget widget;
        widget.audioFiles = AppTestUtil::constFiles(files);
        widget.setupGui();
        QCOMPARE(widget.previewTable->table->columnCount(), 0);
        widget.operation = &operation;
        widget.setupGui();
        ExtTableWidget* table = widget.previewTable->table;
        QCOMPARE(widget.columnTypes, (QList<ArtworkTagType>{ArtworkTagType::FrontCover, ArtworkTagType::FrontCover}));
        // Column 0, the two slots and one more column that stays blank in the rows below.
        QCOMPARE(table->columnCount(), 4);
        // File a keeps red in the first slot, so there is no mark; the second loses green, so it
        // is empty and marked. File b swaps blue for yellow. File c has no covers.
        QCOMPARE(cells(table), (QStringList{"img|*|", "img*||", "||"}));
        widget.previewTable->showOriginalButton->click();
        QCOMPARE(cells(table), (QStringList{"img|img*|", "img*||", "||"}));
        widget.previewTable->highlightButton->click();
        QCOMPARE(cells(table), (QStringList{"img|img|", "img||", "||"}));
        QCOMPARE(table->columnCount(), 4);
        widget.previewTable->highlightButton->click();

        // Kept and added covers of one type count together.
        widget.keepExistingAddNewButton->click();
        // File a would keep red and green and gain red, 2 + 1 = 3, against 1 + 1 = 2 for file b:
        // the file with the most covers sets the number, and the second red is not merged with the
        // first.
        QCOMPARE(widget.columnTypes.size(), 3);
    }

    void noCovers()
    {
        QObject owner;
        QList<AudioFile*> const files = AppTestUtil::taggedFiles({"|||x|a"}, &owner);
        ModelUpdateOperation operation{AudioFileSelection()};
        operation.newAudioTag(files[0])->setTagValue(TagItemType::Title, QStringLiteral("b"), 0);
        ArtworkTaggingPreviewWidget widget;
        widget.audioFiles = AppTestUtil::constFiles(files);
        widget.operation = &operation;
        widget.setupGui();
        // Only the title changes, so no cover slot is made and just the two columns around the
        // slots are left.
        QCOMPARE(widget.previewTable->table->columnCount(), 2);
        QVERIFY(widget.columnTypes.isEmpty());
    }
};

BRINDLE_TEST(TestTaggingPreviews)
#include "TestTaggingPreviews.moc"
