/*
 * Shows a table of audio stream types against tag types, where a click on an active cell moves it
 * on through save, keep and remove. The constructor fixes the rows, the columns and which cells
 * are active. An active cell holds its update type as a number under Qt::UserRole, and
 * setItemUpdateType derives the icon and tooltip from it. readSetting copies stored update types
 * into the cells, and writeSetting lays the cells over the built-in lists. Both find a cell by its
 * pair of types, through two lists whose indexes are the row and column numbers.
 */
#include "app/settings/TaggingFormatsSettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/ExtItemDelegate.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace {

constexpr unsigned int saveTagId = 0x9de10df1;
constexpr unsigned int keepTagId = 0xc8f3cbb1;
constexpr unsigned int removeTagId = 0xbc34e14c;

struct UpdateTypeLook
{
    char const* icon;
    unsigned int textId;
};

// Indexed by the numeric value of WrittenTagUpdateType, so the entries must stay in the order of
// that enum.
UpdateTypeLook const looks[] = {
    {"check", saveTagId},
    {"tag", keepTagId},
    {"remove", removeTagId},
};

// Must equal the number of entries in looks: it is the bound for indexing them and the modulus of
// the click cycle.
int const updateTypeCount = 3;

// A header label of at most two lines, each about 50 pixels wide.
QString columnLabel(QString const& name, QFontMetrics const& metrics)
{
    QString label = LayoutUtil::wordWrap(name, metrics, 50);
    // Turns breaks into spaces from the end until one is left: "a\nb\nc" becomes "a\nb c". The
    // label can therefore be wider than the wrap width.
    while (label.count(QLatin1Char('\n')) > 1)
        label[label.lastIndexOf(QLatin1Char('\n'))] = QLatin1Char(' ');
    return label;
}

} // namespace

TaggingFormatsSettingEditorWidget::TaggingFormatsSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    table = new ExtTableWidget(this);
    table->initialize();
    // As large as its cells and headers: the dialog makes room for the whole table where the
    // screen has it.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    layout->addWidget(table);
    table->setFocusPolicy(Qt::NoFocus);
    auto* delegate = new ExtItemDelegate(table);
    delegate->decorationPosition = QStyleOptionViewItem::Top;
    delegate->decorationAlignment = Qt::AlignCenter;
    table->setItemDelegate(delegate);

    QStringList rowLabels;
    for (int i = 0; i <= 16; ++i) {
        // Leaving out 0 and 15 gives 15 rows. Types 1 to 14 land in rows 0 to 13 and type 16 in
        // row 14, so a row number must be looked up in rowStreamTypes, not computed from the type.
        if (i == 0 || i == 15)
            continue;
        auto const streamType = static_cast<AudioStreamType>(i);
        rowStreamTypes.append(streamType);
        rowLabels.append(toUiString(streamType).toString(true));
    }
    table->setRowCount(rowStreamTypes.size());
    table->setVerticalHeaderLabels(rowLabels);
    table->verticalHeader()->show();

    QStringList columnLabels;
    QFontMetrics const metrics(table->horizontalHeader()->font());
    // Nine columns; tag type 2 is column 0.
    for (int i = 2; i <= 10; ++i) {
        auto const tagType = static_cast<AudioTagType>(i);
        columnTagTypes.append(tagType);
        columnLabels.append(columnLabel(toUiString(tagType).toString(true), metrics));
    }
    table->setColumnCount(columnTagTypes.size());
    table->setHorizontalHeaderLabels(columnLabels);
    QHeaderView* header = table->horizontalHeader();
    header->show();
    header->setMinimumSectionSize(70);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    LayoutUtil::resizeColumnsToContents(table);

    QBrush const greyed(table->palette().color(QPalette::Disabled, QPalette::Base), Qt::SolidPattern);
    for (int row = 0; row < rowStreamTypes.size(); ++row) {
        QList<WrittenTagType> const written = AudioStream::writtenTagTypes(rowStreamTypes[row]);
        for (int column = 0; column < columnTagTypes.size(); ++column) {
            auto* cell = new QTableWidgetItem();
            table->setItem(row, column, cell);
            // A cell is active only if the stream type's list of written tags contains the
            // column's tag type.
            bool const active = std::any_of(written.cbegin(), written.cend(), [&](WrittenTagType const& w) {
                return w.type == columnTagTypes[column];
            });
            if (active) {
                // The flags come first because setItemUpdateType ignores a cell that is not
                // enabled. Enabled alone lets the cell be clicked but neither selected nor edited.
                cell->setFlags(Qt::ItemIsEnabled);
                setItemUpdateType(cell, WrittenTagUpdateType::Keep);
            } else {
                cell->setFlags(Qt::NoItemFlags);
                cell->setBackground(greyed);
            }
        }
    }
    connect(table, &QTableWidget::itemClicked, this, &TaggingFormatsSettingEditorWidget::onItemClicked);

    auto* legend = new QHBoxLayout();
    layout->addLayout(legend);
    for (int i = 0; i < updateTypeCount; ++i) {
        if (i > 0)
            legend->addStretch();
        legend->addWidget(
            LayoutUtil::iconLabel(IconProvider::icon(looks[i].icon), IconProvider::defaultIconExtent(), this));
        legend->addWidget(
            new QLabel(QStringLiteral("= %1").arg(UiString(looks[i].textId).toString(true)), this));
    }
}

bool TaggingFormatsSettingEditorWidget::isActive(QTableWidgetItem const* item)
{
    return item && item->flags().testFlag(Qt::ItemIsEnabled);
}

// Returns -1 for a null or inactive cell and for one without a number, so callers need a single
// test.
int TaggingFormatsSettingEditorWidget::itemUpdateType(QTableWidgetItem const* item)
{
    if (!isActive(item))
        return -1;
    bool ok = false;
    int const type = item->data(Qt::UserRole).toInt(&ok);
    return ok ? type : -1;
}

// Null when either type has no row or column; itemUpdateType and setItemUpdateType both accept
// that.
QTableWidgetItem* TaggingFormatsSettingEditorWidget::item(AudioStreamType streamType, AudioTagType tagType) const
{
    int const row = rowStreamTypes.indexOf(streamType);
    int const column = columnTagTypes.indexOf(tagType);
    return row < 0 || column < 0 ? nullptr : table->item(row, column);
}

// Sets number, icon and tooltip together so that they cannot disagree. A null or inactive cell or
// a value outside 0 to 2 changes nothing.
void TaggingFormatsSettingEditorWidget::setItemUpdateType(QTableWidgetItem* item, WrittenTagUpdateType type)
{
    int const value = static_cast<int>(type);
    // The tag library reads only these three; a cell never holds another.
    if (!isActive(item) || value < 0 || value >= updateTypeCount)
        return;
    item->setData(Qt::UserRole, value);
    item->setData(Qt::DecorationRole, IconProvider::icon(looks[value].icon));
    item->setToolTip(UiString(looks[value].textId).toString(true));
}

void TaggingFormatsSettingEditorWidget::onItemClicked(QTableWidgetItem* item)
{
    int const type = itemUpdateType(item);
    if (type < 0)
        return;
    // The remainder closes the cycle: 0 becomes 1, 1 becomes 2 and 2 becomes 0.
    setItemUpdateType(item, static_cast<WrittenTagUpdateType>((type + 1) % updateTypeCount));
}

void TaggingFormatsSettingEditorWidget::readSetting()
{
    AudioTaggingOptions::WrittenTagTypeMap const map = AudioTaggingOptions::readTagTypesFromSettings(key());
    // Pairs without an active cell are dropped here, and a cell whose pair is not in the map keeps
    // the value it had.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        for (WrittenTagType const& written : it.value())
            setItemUpdateType(item(it.key(), written.type), written.updateType);
    }
}

void TaggingFormatsSettingEditorWidget::writeSetting() const
{
    // The built-in lists with the cells' update types; what the table cannot show stays at its
    // default and so is not written.
    AudioTaggingOptions::WrittenTagTypeMap map = AudioTaggingOptions::defaultWrittenTagTypes();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Taken by reference, so the change lands in the map that is written below.
        for (WrittenTagType& written : it.value()) {
            int const type = itemUpdateType(item(it.key(), written.type));
            // For -1, a pair without an active cell, the built-in update type stays.
            if (type >= 0)
                written.updateType = static_cast<WrittenTagUpdateType>(type);
        }
    }
    AudioTaggingOptions::writeTagTypesToSettings(map, key());
}
