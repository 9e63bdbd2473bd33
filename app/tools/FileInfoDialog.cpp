/*
 * Shows the attributes and tag blocks of the selected files on two tabs, with one row standing for
 * all files at once. The constructor groups the tags of the files by type in tagsByType, builds
 * the two grids of labels and then calls displayData, which fills the attribute rows and the list
 * of tag types. Selecting a list row runs onSelectedTagChanged, which fills the property rows for
 * that type. Labels and their types are paired by index, and list rows by the order of tagsByType,
 * so these containers must not change once the rows exist.
 */
#include "app/tools/FileInfoDialog.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr unsigned int yesId = 0x746995fb;
constexpr unsigned int noId = 0xdf6b1d6e;
constexpr unsigned int prependedId = 0x1779f151;
constexpr unsigned int appendedId = 0x1eee714b;
constexpr unsigned int notAvailableId = 0x7d0a7ea3;

// The property rows of a tag block: the description key each row shows, and its caption.
struct TagInfoRow
{
    TagInfoType key;
    unsigned int captionId;
};

// The order fixes the rows: the constructor adds one label for each entry, and
// onSelectedTagChanged reads entry i for label i. The revision has no row of its own, because
// tagInfoText adds it to the version.
TagInfoRow const tagInfoRows[] = {
    {TagInfoType::TagType, 0x2f8177a1},        {TagInfoType::Version, 0x1b7eaecc},
    {TagInfoType::Size, 0xe3421cc9},           {TagInfoType::Offset, 0x25504b76},
    {TagInfoType::IsPrepended, 0xf43d0fa7},    {TagInfoType::IsUnsynchronized, 0x3956a8b7},
    {TagInfoType::IsCompressed, 0xf934ea7a},   {TagInfoType::IsExperimental, 0xd6909b72},
    {TagInfoType::HasHeader, 0xd9581d46},      {TagInfoType::HasExtendedHeader, 0x6e014c6f},
    {TagInfoType::HasFooter, 0xb020aa35},
};

// A bold caption in column 0 and an empty value label in column 1 of the grid's next row.
QLabel* addRow(QGridLayout* grid, QString const& caption)
{
    // An empty QGridLayout already reports one row, so rowCount alone would leave row 0 unused;
    // the look at cell (0, 0) tells an empty grid from one with a single row.
    int const row = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    auto* name = new QLabel(caption);
    name->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    grid->addWidget(name, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel();
    grid->addWidget(value, row, 1);
    return value;
}

QString yesNo(QVariant const& value)
{
    return UiString(value.toBool() ? yesId : noId).toString(false);
}

// The text a tag block's description value is compared and shown in.
QString tagInfoText(AudioTagType tagType, TagInfo const* info, TagInfoType key)
{
    QVariant const value = info->info(key);
    switch (key) {
    case TagInfoType::TagType:
        return toUiString(AudioTagType(value.toInt())).toString(false);
    case TagInfoType::Offset:
        // An offset of 4096 shows as "0x1000".
        return QStringLiteral("0x") + QString::number(value.toLongLong(), 16);
    case TagInfoType::Size:
        return UiString::fromSize(value.toLongLong()).toString(false);
    case TagInfoType::IsPrepended:
        return UiString(value.toBool() ? prependedId : appendedId).toString(false);
    case TagInfoType::Version: {
        // The stored value lacks the leading digit of ID3 versions: for Id3v2 the value 3 and
        // revision 0 give "2.3.0", for Id3v1 the value 1 without a revision gives "1.1".
        QString text = tagType == AudioTagType::Id3v2 ? QStringLiteral("2.")
            : tagType == AudioTagType::Id3v1         ? QStringLiteral("1.")
                                                     : QString();
        text += value.toString();
        QVariant const revision = info->info(TagInfoType::Revision);
        if (revision.isValid())
            text += QLatin1Char('.') + revision.toString();
        return text;
    }
    default:
        // Keys without a case of their own, such as IsCompressed or HasFooter, are shown as flags,
        // so a new row with another kind of value needs its own case.
        return yesNo(value);
    }
}

// Disabled "<N/A>".
void setNotAvailable(QLabel* label)
{
    label->setEnabled(false);
    label->setText(UiString(notAvailableId).toString(false));
}

} // namespace

FileInfoDialog::FileInfoDialog(AudioFileSelection const& selection, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , selection(selection)
{
    setWindowIcon(IconProvider::icon("list"));
    setWindowTitle(UiString(titleId).toString(true));
    auto* tabs = new QTabWidget();
    setDialogWidget(tabs);
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);

    for (AudioFile const* file : audioFiles()) {
        QMap<AudioTagType, AudioTag*> const& tags = currentTags(file);
        for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
            AudioTag const* tag = it.value();
            // The combined tag of the file stands for no block of its own.
            if (!tag || it.key() == AudioTagType::All)
                continue;
            TagInfo const* info = tag->info();
            QVariant const type = info ? info->info(TagInfoType::TagType) : QVariant();
            // The type the block itself reports decides the group, not the key of the map. A tag
            // without that value is put under AudioTagType(1).
            AudioTagType const tagType = type.isValid() ? AudioTagType(type.toInt()) : AudioTagType(1);
            if (tagType == AudioTagType::All)
                continue;
            // Only the pointer is kept: the tag belongs to an AudioFile, either one that
            // currentTags created as a child of this dialog or the one from the selection, which
            // must stay alive as long as the dialog uses it.
            tagsByType[tagType].append(tag);
        }
    }

    auto* fileTab = new QWidget();
    auto* fileGrid = new QGridLayout(fileTab);
    auto const file = [](FileAttributeType type) { return ModelDataType::fileAttribute(int(type)); };
    auto const audio = [](AudioAttributeType type) { return ModelDataType::audioAttribute(int(type)); };
    fileInfoTypes = {file(FileAttributeType::FileName),
                     file(FileAttributeType::FolderPath),
                     file(FileAttributeType::FileSize),
                     audio(AudioAttributeType::Duration),
                     audio(AudioAttributeType::SampleRate),
                     audio(AudioAttributeType::Channels),
                     audio(AudioAttributeType::Bitrate),
                     audio(AudioAttributeType::BitrateMode),
                     audio(AudioAttributeType::BitsPerSample),
                     audio(AudioAttributeType::AudioDataSize),
                     audio(AudioAttributeType::MetaDataSize),
                     audio(AudioAttributeType::ContainerType),
                     audio(AudioAttributeType::CodecName),
                     audio(AudioAttributeType::CodecDescription),
                     audio(AudioAttributeType::Compression)};
    for (ModelDataType const& type : fileInfoTypes)
        fileInfoLabels.append(addRow(fileGrid, toUiString(type).toString(true)));
    LayoutUtil::addStretch(fileGrid);
    tabs->addTab(fileTab, UiString(fileInformationId).toString(true));

    auto* tagTab = new QWidget();
    auto* tagLayout = new QHBoxLayout(tagTab);
    tagListWidget = new QListWidget();
    tagListWidget->setIconSize(IconProvider::defaultIconSize());
    // Connected before displayData runs, because selecting the first row there is what fills the
    // property labels for the first time.
    connect(tagListWidget, &QListWidget::itemSelectionChanged, this, &FileInfoDialog::onSelectedTagChanged);
    tagLayout->addWidget(tagListWidget);
    auto* properties = new QGroupBox(UiString(tagPropertiesId).toString(true));
    properties->setMinimumWidth(300);
    auto* propertyGrid = new QGridLayout(properties);
    for (TagInfoRow const& row : tagInfoRows)
        tagInfoLabels.append(addRow(propertyGrid, UiString(row.captionId).toString(true)));
    LayoutUtil::addStretch(propertyGrid);
    tagLayout->addWidget(properties);
    tabs->addTab(tagTab, UiString(tagInformationId).toString(true));

    cancelButton->hide();
    displayData();
}

QMap<AudioTagType, AudioTag*> const& FileInfoDialog::currentTags(AudioFile const* file)
{
    // The tag blocks lie where the file has them now, which a save since the load has changed:
    // the file is read again (once per dialog). A file that cannot be read any more shows what
    // was read last.
    auto found = readFiles.constFind(file);
    if (found == readFiles.constEnd()) {
        AudioFile* fresh = nullptr;
        if (QFileInfo::exists(file->path())) {
            fresh = new AudioFile(file->path(), this);
            try {
                fresh->readTag_E();
            } catch (Exception const&) {
                delete fresh;
                fresh = nullptr;
            }
        }
        // A failure is stored as null, so the file is not tried again and the last line falls back
        // to the tags it already holds.
        found = readFiles.insert(file, fresh);
    }
    return found.value() ? found.value()->tags() : file->tags();
}

QList<AudioFile const*> FileInfoDialog::audioFiles() const
{
    QList<AudioFile const*> files;
    AudioFileSelection::Iterator it(selection);
    while (it.hasNextAudioFile())
        files.append(it.nextAudioFile());
    return files;
}

QString FileInfoDialog::totalDurationText(qint64 milliseconds)
{
    // UiString::fromDuration is given an int, which ends at 2147483647 ms, just under 25 days;
    // longer totals are formatted here.
    if (milliseconds <= std::numeric_limits<int>::max())
        return UiString::fromDuration(int(milliseconds), true).toString(false);
    QChar const zero = QLatin1Char('0');
    qint64 const seconds = milliseconds / 1000;
    // 3000000000 ms are 3000000 s and give "833:20:00" before the bracket. The width of 2 is a
    // minimum, so the hours are not cut, and %L4 writes the milliseconds with the locale's group
    // separators.
    return QStringLiteral("%1:%2:%3 (%L4 ms)")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero)
        .arg(milliseconds);
}

void FileInfoDialog::displayData()
{
    QList<AudioFile const*> const files = audioFiles();
    for (int row = 0; row < fileInfoTypes.size(); ++row) {
        ModelDataType const& type = fileInfoTypes.at(row);
        VariantUtil::UniformData common;
        bool differ = false;
        // Files mostly share a value: its display text is made once for a run of equal values.
        QVariant lastRaw;
        QVariant lastShown;
        for (AudioFile const* file : files) {
            QVariant value;
            if (type.category == ModelDataTypeCategory::FileAttributeTypeCategory) {
                value = ModelDataProvider::data(file->path(), FileAttributeType(type.type), Qt::DisplayRole);
            } else {
                AudioAttributes const attributes = file->attributes();
                if (attributes.valid) {
                    auto const attribute = AudioAttributeType(type.type);
                    QVariant const raw = ModelDataProvider::data(attributes, attribute, Qt::UserRole);
                    // The raw value decides whether the text can be reused. The type is compared
                    // as well, because QVariant can call values of different types equal.
                    if (!lastRaw.isValid() || raw != lastRaw || raw.userType() != lastRaw.userType()) {
                        lastShown = ModelDataProvider::data(attributes, attribute, Qt::DisplayRole);
                        lastRaw = raw;
                    }
                    value = lastShown;
                }
            }
            // True means the value differs from those before it, which settles the row, so the
            // remaining files need not be asked.
            if (common.addData(value)) {
                differ = true;
                break;
            }
        }
        QLabel* label = fileInfoLabels.at(row);
        QVariant const value = common.uniformValue;
        // The enabled state carries a meaning beyond the look: summarise below replaces only
        // labels that are disabled here.
        label->setEnabled(!differ && value.isValid());
        if (differ)
            label->setText(UiString(differentId).toString(false));
        else if (VariantUtil::isNoValueMarker(value))
            label->setText(UiString(unknownId).toString(false));
        else
            label->setText(value.toString());
    }

    if (files.size() > 1) {
        // Sums in 64 bits, since the sizes and durations of many files together can exceed an int.
        qint64 totalSize = 0;
        qint64 totalDuration = 0;
        qint64 totalBitrate = 0;
        int readable = 0;
        for (AudioFile const* file : files) {
            AudioAttributes const attributes = file->attributes();
            if (!attributes.valid)
                continue;
            totalSize += attributes.fileSize;
            totalDuration += attributes.duration;
            // Each readable file counts the same whatever its length: 128 and 321 sum to 449 and
            // give 224 after integer division.
            totalBitrate += attributes.bitrate;
            ++readable;
        }
        // A row on which the files agree is enabled and keeps its common value; a disabled one
        // gets the total or average and is enabled. This therefore has to run after the loop
        // above. indexOf gives -1 for a type without a row, for which value() returns a null
        // label.
        auto const summarise = [this](ModelDataType const& type, unsigned int id, QString const& value) {
            QLabel* label = fileInfoLabels.value(fileInfoTypes.indexOf(type));
            if (!label || label->isEnabled())
                return;
            label->setText(UiString(id).arg(value).toString(false));
            label->setEnabled(true);
        };
        summarise(ModelDataType::fileAttribute(int(FileAttributeType::FileSize)), totalId,
                  UiString::fromSize(totalSize).toString(false));
        summarise(ModelDataType::audioAttribute(int(AudioAttributeType::Duration)), totalId,
                  totalDurationText(totalDuration));
        // The average of the files that could be read: an unreadable file has no bitrate.
        if (readable > 0)
            summarise(ModelDataType::audioAttribute(int(AudioAttributeType::Bitrate)), averageId,
                      UiString::fromBitrate(int(totalBitrate / readable)).toString(false));
    }

    int const fileCount = files.size();
    // The map is walked in key order, and onSelectedTagChanged finds the type of a row by the same
    // order.
    for (auto it = tagsByType.cbegin(); it != tagsByType.cend(); ++it) {
        QString const name = toUiString(it.key()).toString(false);
        // With 3 files and 2 tags of a type the row takes the text for some files, with both
        // numbers; with 3 tags it takes the one for all.
        int const holding = it.value().size();
        QString text;
        if (fileCount == 1)
            text = name;
        else if (holding < fileCount)
            text = UiString(someFilesId).arg(name).arg(qlonglong(holding)).arg(qlonglong(fileCount)).toString(false);
        else
            text = UiString(allFilesId).arg(name).arg(qlonglong(fileCount)).toString(false);
        tagListWidget->addItem(new QListWidgetItem(IconProvider::icon("tag"), text));
    }
    tagListWidget->setFixedWidth(std::max(tagListWidget->sizeHint().width(), tagListWidget->sizeHintForColumn(0)) + 25);
    if (tagListWidget->count() > 0) {
        tagListWidget->setCurrentRow(0);
    } else {
        // The placeholder is no tag type: the list is disabled so that the user cannot select it,
        // and the labels are filled here because no selection does it.
        tagListWidget->addItem(UiString(noTagsId).toString(true));
        tagListWidget->setEnabled(false);
        for (QLabel* label : tagInfoLabels)
            setNotAvailable(label);
    }
}

void FileInfoDialog::onSelectedTagChanged()
{
    int const row = tagListWidget->currentRow();
    // Covers no current row (-1) and the placeholder, whose row 0 is past the end of an empty
    // tagsByType.
    if (row < 0 || row >= tagsByType.size()) {
        for (QLabel* label : tagInfoLabels)
            setNotAvailable(label);
        return;
    }
    AudioTagType const type = tagsByType.keys().at(row);
    QList<AudioTag const*> const& tags = tagsByType.value(type);
    for (int i = 0; i < tagInfoLabels.size(); ++i) {
        TagInfoType const key = tagInfoRows[i].key;
        VariantUtil::UniformData common;
        bool differ = false;
        bool any = false;
        // The text of a run of equal values (and revisions) is made once.
        QVariant lastValue;
        QVariant lastRevision;
        QString lastText;
        for (AudioTag const* tag : tags) {
            TagInfo const* info = tag->info();
            if (!info)
                continue;
            QVariant const value = info->info(key);
            // Tags without the value do not count as different: if two of three blocks report the
            // same size and one reports none, the row shows that size. Only when no block has the
            // value is the row marked as not available.
            if (!value.isValid())
                continue;
            // The revision is part of the version text, so equal versions with revisions 0 and 1
            // must not share it.
            QVariant const revision = key == TagInfoType::Version ? info->info(TagInfoType::Revision) : QVariant();
            if (!any || value != lastValue || value.userType() != lastValue.userType() || revision != lastRevision
                || revision.userType() != lastRevision.userType()) {
                lastText = tagInfoText(type, info, key);
                lastValue = value;
                lastRevision = revision;
            }
            any = true;
            // The texts are compared, not the raw values, so two values that read the same count
            // as equal.
            if (common.addData(lastText)) {
                differ = true;
                break;
            }
        }
        QLabel* label = tagInfoLabels.at(i);
        if (!any) {
            setNotAvailable(label);
        } else if (differ) {
            label->setEnabled(false);
            label->setText(UiString(differentId).toString(false));
        } else {
            label->setEnabled(true);
            label->setText(common.uniformValue.toString());
        }
    }
}
