/*
 * Turns the names and folders of the selected files into tag values. updateGui drives every
 * refresh: doSplit cuts the files' source strings into rows of cells, the interpretation page is
 * adjusted, and the preview table is filled. The tag field of a cell comes from its column in
 * simple mode (simpleEntries) and from its own paint in advanced mode (paintedCells, which hold
 * indexes into advancedEntries). audioFiles, sourceStrings, splitResult and paintedCells share one
 * row index, so the order set in loadSelection must stay as it is. accept reads the same state to
 * build one model update.
 */
#include "app/tools/FileTaggerDialog.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdStringHandler.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/DataTypeModel.h"
#include "app/script/RegExpMatcher.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/tools/FileTaggerSplitter.h"
#include "app/tools/RegExpPopup.h"
#include "app/tools/TagScriptPopup.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator64>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace {

QString typeName(TagItemType type)
{
    return toUiString(ModelDataType::tagItem(int(type))).toString(true);
}

QWidget* pageOf(QLayout* layout)
{
    // The layout becomes the page's child together with the widgets in it; the page itself has no
    // parent until the stack takes it.
    auto* page = new QWidget();
    page->setLayout(layout);
    return page;
}


} // namespace

FileTaggerDialog::FileTaggerDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    // The hot spot (2, 31) is near the lower left corner of the 32 by 32 image, so the cell under
    // that corner is the one that gets painted.
    brushCursor = QCursor(IconProvider::icon("brush").pixmap(32, 32), 2, 31);
    // Touches no widget, so it can run first; the rows it loads are what the updateGui call at the
    // end displays.
    loadSelection();

    setWindowTitle(UiString(titleId).toString(true));
    setWindowIcon(IconProvider::icon("fileTag"));

    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 2);
    grid->addWidget(createSplitBox(), 0, 0);
    grid->addWidget(createInterpretationBox(), 0, 1);
    grid->addWidget(createPreviewBox(), 1, 0, 1, 2);
    setDialogLayout(grid);
    watchPreviewTable();

    // updateGui reads widgets of all three boxes, so it must come after they are made. Until then
    // nothing may trigger it, which is why the boxes connect their signals only to user actions or
    // after setting initial texts.
    addDefaultAdvancedInterpretationEntries();
    updateGui();
}

FileTaggerDialog::~FileTaggerDialog() = default;

void FileTaggerDialog::loadSelection()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    // Without a main window the selection is empty, and the dialog then simply has no rows.
    AudioFileSelection const selection = window ? window->currentSelection() : AudioFileSelection();
    audioFiles = selection.audioFiles();
    // This order becomes the row order of the table and of every list kept per file, so it has to
    // be settled before sourceStrings and the automatic split are filled.
    std::sort(audioFiles.begin(), audioFiles.end(), [](AudioFile const* a, AudioFile const* b) {
        return QString::localeAwareCompare(a->path(), b->path()) < 0;
    });
    for (AudioFile const* file : audioFiles)
        sourceStrings.append(FileTaggerSplitter::sourceStrings(file->path()));
    doAutoSplit();
}

QGroupBox* FileTaggerDialog::createSplitBox()
{
    auto* splitBox = new QGroupBox(UiString(howToSplitId).toString(true));
    auto* splitLayout = new QVBoxLayout(splitBox);
    _widgets.autoSplitButton = new QRadioButton(UiString(splitAutomaticallyId).toString(true));
    _widgets.characterSplitButton = new QRadioButton(UiString(splitByCharactersId).toString(true));
    // The initial "-" is given to the constructor, before textChanged is connected below, so it
    // does not start a refresh while the other boxes are still missing.
    _widgets.characterEdit = new ExtLineEdit(QStringLiteral("-"));
    _widgets.formatPatternButton = new QRadioButton(UiString(formatPatternId).toString(true));
    _widgets.formatPatternEdit = new ContentAssistLineEdit();
    _widgets.formatPatternEdit->setContentAssistPopup(new TagScriptPopup(TagScriptPopupType::TagItemsOnly));
    _widgets.formatPatternEdit->setAutoTrigger(true);
    _widgets.regexSplitButton = new QRadioButton(UiString(splitByRegExpId).toString(true));
    _widgets.regexSplitEdit = new ContentAssistLineEdit();
    _widgets.regexSplitEdit->setContentAssistPopup(new RegExpPopup());
    _widgets.regexPatternButton = new QRadioButton(UiString(regExpPatternId).toString(true));
    _widgets.regexPatternEdit = new ContentAssistLineEdit();
    _widgets.regexPatternEdit->setContentAssistPopup(new RegExpPopup());
    splitLayout->addWidget(_widgets.autoSplitButton);
    splitLayout->addWidget(_widgets.characterSplitButton);
    splitLayout->addWidget(_widgets.characterEdit);
    splitLayout->addWidget(_widgets.formatPatternButton);
    splitLayout->addWidget(_widgets.formatPatternEdit);
    splitLayout->addWidget(_widgets.regexSplitButton);
    splitLayout->addWidget(_widgets.regexSplitEdit);
    splitLayout->addWidget(_widgets.regexPatternButton);
    splitLayout->addWidget(_widgets.regexPatternEdit);
    splitLayout->addStretch();
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{_widgets.characterEdit, _widgets.formatPatternEdit, _widgets.regexSplitEdit, _widgets.regexPatternEdit}) {
        edit->setContentsMargins(LayoutUtil::radioButtonMargins());
        connect(edit, &QLineEdit::textChanged, this, &FileTaggerDialog::updateGui);
    }
    // clicked is emitted for the user's clicks but not by setChecked, so the initial choice below
    // does not call updateGui. All five buttons end up with the group box as parent, which makes
    // them exclude one another.
    for (QRadioButton* button : {_widgets.autoSplitButton, _widgets.characterSplitButton, _widgets.formatPatternButton, _widgets.regexSplitButton, _widgets.regexPatternButton})
        connect(button, &QRadioButton::clicked, this, &FileTaggerDialog::updateGui);
    _widgets.autoSplitButton->setChecked(true);
    return splitBox;
}

QGroupBox* FileTaggerDialog::createInterpretationBox()
{
    auto* interpretBox = new QGroupBox(UiString(howToInterpretId).toString(true));
    auto* interpretLayout = new QVBoxLayout(interpretBox);
    auto* modes = new QHBoxLayout();
    _widgets.simpleButton = new QRadioButton(UiString(simpleInterpretationId).toString(true));
    _widgets.advancedButton = new QRadioButton(UiString(advancedInterpretationId).toString(true));
    _widgets.simpleButton->setChecked(true);
    modes->addWidget(_widgets.simpleButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    modes->addWidget(_widgets.advancedButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    interpretLayout->addLayout(modes);
    interpretLayout->addSpacing(10);
    // As clicked is not emitted by setChecked, updateGui can switch back to the simple mode itself
    // without being called again from within.
    for (QRadioButton* button : {_widgets.simpleButton, _widgets.advancedButton})
        connect(button, &QRadioButton::clicked, this, &FileTaggerDialog::updateGui);
    _widgets.interpretationArea = new QScrollArea();
    _widgets.interpretationArea->setWidgetResizable(true);
    _widgets.interpretationArea->setFocusPolicy(Qt::NoFocus);
    _widgets.interpretationStack = new QStackedWidget();
    // The order matters: updateGui selects the simple page as index 0 and the advanced page as
    // index 1.
    _widgets.interpretationStack->addWidget(createSimpleInterpretationPage());
    _widgets.interpretationStack->addWidget(createAdvancedInterpretationPage());
    _widgets.interpretationArea->setWidget(_widgets.interpretationStack);
    interpretLayout->addWidget(_widgets.interpretationArea);
    return interpretBox;
}

QWidget* FileTaggerDialog::createSimpleInterpretationPage()
{
    auto* simpleLayout = new QVBoxLayout();
    _widgets.simpleGrid = new QGridLayout();
    _widgets.simpleGrid->setColumnStretch(0, 1);
    _widgets.simpleGrid->setColumnStretch(1, 3);
    simpleLayout->addLayout(_widgets.simpleGrid);
    simpleLayout->addStretch();
    return pageOf(simpleLayout);
}

QWidget* FileTaggerDialog::createAdvancedInterpretationPage()
{
    auto* advancedLayout = new QVBoxLayout();
    _widgets.addButton = new QToolButton();
    _widgets.addButton->setIcon(IconProvider::icon("add"));
    _widgets.addButton->setText(UiString(addId).toString(true));
    _widgets.addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(_widgets.addButton, &QToolButton::clicked, this, &FileTaggerDialog::onAddButtonClicked);
    advancedLayout->addWidget(_widgets.addButton, 0, Qt::AlignLeft);
    _widgets.advancedGrid = new QGridLayout();
    // Shares its parent page with the buttons of the advanced entries and so excludes them. While
    // it is checked no entry is, and updateAdvancedInterpretationForItem then finds the index -1:
    // a click on a cell removes its paint.
    _widgets.eraserButton = new QRadioButton(UiString(noItemSelectedId).toString(true));
    _widgets.advancedGrid->addWidget(_widgets.eraserButton, 0, 0);
    advancedLayout->addLayout(_widgets.advancedGrid);
    advancedLayout->addStretch();
    return pageOf(advancedLayout);
}

QGroupBox* FileTaggerDialog::createPreviewBox()
{
    auto* previewBox = new QGroupBox(UiString(previewId).toString(true));
    _widgets.previewTable = new ExtTableWidget();
    _widgets.previewTable->initialize();
    _widgets.previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    previewBox->setLayout(LayoutUtil::wrapWidget(_widgets.previewTable));
    return previewBox;
}

void FileTaggerDialog::watchPreviewTable()
{
    // Mouse events of a scroll area arrive at its viewport, not at the widget itself, so the
    // filter sits on both viewports. The table is filtered as well, for its polish, font and style
    // events. Mouse tracking delivers moves without a pressed button, which the brush cursor
    // depends on.
    QWidget* headerViewport = _widgets.previewTable->horizontalHeader()->viewport();
    _widgets.previewTable->installEventFilter(this);
    for (QWidget* viewport : {headerViewport, _widgets.previewTable->viewport()}) {
        viewport->setAttribute(Qt::WA_MouseTracking);
        viewport->installEventFilter(this);
    }
    connect(_widgets.previewTable->horizontalHeader(), &QHeaderView::sectionClicked, this, &FileTaggerDialog::onSectionClicked);
}

void FileTaggerDialog::addDefaultAdvancedInterpretationEntries()
{
    for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::AlbumArtist, TagItemType::Album,
                             TagItemType::TrackNumber, TagItemType::TrackCount, TagItemType::DiscNumber,
                             TagItemType::DiscCount, TagItemType::ReleaseDate, TagItemType::PartOfCompilation,
                             TagItemType::Genre, TagItemType::Rating})
        addAdvancedInterpretationEntry(type, nextAvailableColor());
    // Starts with Title as the brush, so that painting works before the user has picked a field.
    // first() needs the entries added just above.
    advancedEntries.first().radioButton->setChecked(true);
}

QSize FileTaggerDialog::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {1200, 800};
    // Three quarters of the primary screen, kept within limits: 1920 by 1080 gives 1440 by 810,
    // while 1366 by 768 would give 1025 by 576 and is raised to 1200 by 800.
    QSize const size = screen->size();
    int const width = int(std::lround(size.width() * 0.75));
    int const height = int(std::lround(size.height() * 0.75));
    return {std::clamp(width, 1200, 1920), std::clamp(height, 800, 1350)};
}

QList<QColor> const& FileTaggerDialog::palette()
{
    static QList<QColor> const colors = [] {
        QList<QColor> list;
        // The range of Qt's global colours from red to darkYellow has twelve members, from the six
        // bright ones to their dark forms. That is just enough for the twelve default entries.
        for (int c = Qt::red; c <= Qt::darkYellow; ++c)
            list.append(QColor(Qt::GlobalColor(c)));
        return list;
    }();
    return colors;
}

QColor FileTaggerDialog::nextAvailableColor() const
{
    // Looks at the colours in use now, so a palette colour becomes free again when the user gives
    // its entry another one.
    for (QColor const& color : palette()) {
        bool const used = std::any_of(advancedEntries.cbegin(), advancedEntries.cend(),
                                      [&color](AdvancedInterpretationEntry const& entry) { return entry.color == color; });
        if (!used)
            return color;
    }
    // Reached when the palette is used up, as with a thirteenth entry. fromRgb ignores the alpha
    // bits of the random number, so the colour is opaque.
    return QColor::fromRgb(QRgb(QRandomGenerator64::global()->generate()));
}

QString FileTaggerDialog::radioButtonStyleSheet(AdvancedInterpretationEntry const& entry)
{
    return QStringLiteral("QRadioButton { color: ") + entry.textColor.name() + QStringLiteral("; background-color: ")
        + entry.color.name() + QStringLiteral("; }");
}

void FileTaggerDialog::addAdvancedInterpretationEntry(TagItemType type, QColor const& color)
{
    AdvancedInterpretationEntry entry;
    entry.type = type;
    entry.color = color;
    entry.textColor = ColorUtil::textColor(color);
    // An empty grid layout already reports one row, so rowCount alone would leave row 0 blank.
    // Here the button for no item holds row 0, and the first entry goes to row 1.
    int const row = _widgets.advancedGrid->count() == 0 ? 0 : _widgets.advancedGrid->rowCount();
    entry.radioButton = new QRadioButton(typeName(type));
    entry.radioButton->setStyleSheet(radioButtonStyleSheet(entry));
    _widgets.advancedGrid->addWidget(entry.radioButton, row, 0);
    auto* buttons = new QHBoxLayout();
    entry.colorButton = new QToolButton();
    entry.colorButton->setIcon(IconProvider::icon("color"));
    entry.colorButton->setToolTip(UiString(changeColorId).arg(typeName(type)).toString(true));
    connect(entry.colorButton, &QToolButton::clicked, this, &FileTaggerDialog::onColorButtonClicked);
    buttons->addWidget(entry.colorButton);
    buttons->addStretch();
    _widgets.advancedGrid->addLayout(buttons, row, 1);
    // The position in this list is the number that paintedCells stores. Entries are therefore
    // appended and not removed or reordered; otherwise painted cells would change their field.
    advancedEntries.append(entry);
}

void FileTaggerDialog::showType(ModelDataTypeComboBox* comboBox, TagItemType type)
{
    // Stays null for noType and for a type the combo box does not offer; both end in an invalid
    // index, which stands for no choice.
    QStandardItem* item = nullptr;
    if (type != noType) {
        QString const script = DataTypeModel::tagScriptIdentifier(ModelDataType::tagItem(int(type)));
        item = DataTypeModel::itemForTagScript(comboBox->dataTypeModel()->invisibleRootItem(), script);
    }
    comboBox->setCurrentModelIndex(item ? item->index() : QModelIndex());
}

void FileTaggerDialog::addSimpleInterpretationEntry(TagItemType type)
{
    // Serves as the grid row and as the zero-based cell index, while the label counts from one:
    // the entry with n = 2 is labelled as column 3.
    int const n = simpleEntries.size();
    SimpleInterpretationEntry entry;
    entry.type = type;
    entry.label = new QLabel(UiString(columnId).arg(qlonglong(n + 1)).toString(true));
    _widgets.simpleGrid->addWidget(entry.label, n, 0);
    entry.comboBox = new ModelDataTypeComboBox(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory),
                                               DataTypeModelFlags(EmptyItem));
    entry.comboBox->setFrame(false);
    _widgets.simpleGrid->addWidget(entry.comboBox, n, 1);
    // activated is Qt's signal for a choice made by the user, as opposed to a change of index made
    // by code.
    connect(entry.comboBox, QOverload<int>::of(&QComboBox::activated), this,
            &FileTaggerDialog::onInterpretationComboBoxChanged);
    showType(entry.comboBox, type);
    simpleEntries.append(entry);
}

bool FileTaggerDialog::isAdvancedMode() const
{
    return _widgets.advancedButton->isChecked();
}

void FileTaggerDialog::doSplit()
{
    // Rebuilds splitResult from the chosen method, then brings columnCount, simpleEntries and
    // paintedCells in line with it. The methods differ only in how they produce rows; all of them
    // yield one row per file.
    splitResult.clear();
    if (_widgets.autoSplitButton->isChecked()) {
        doAutoSplit();
        // A copy, so that trimming the cells below leaves the stored automatic result untouched.
        splitResult = autoSplitResult;
    } else if (_widgets.characterSplitButton->isChecked() || _widgets.regexSplitButton->isChecked()) {
        // Splitting by characters is splitting by a regular expression: the characters are turned
        // into a class pattern, and one matcher then serves the rows of either method.
        QString const pattern = _widgets.characterSplitButton->isChecked()
            ? FileTaggerSplitter::characterClassPattern(_widgets.characterEdit->text())
            : _widgets.regexSplitEdit->text();
        RegExpMatcher matcher(FileTaggerSplitter::createRegex(pattern));
        for (QStringList const& sources : sourceStrings)
            splitResult.append(FileTaggerSplitter::splitRow(sources, matcher));
    } else {
        QStringList parts;
        if (_widgets.formatPatternButton->isChecked()) {
            FileTaggerSplitter::FormatPattern const pattern = FileTaggerSplitter::parseFormatPattern(_widgets.formatPatternEdit->text());
            parts = pattern.parts;
            // The pattern itself names the fields, so its types overwrite those of the first
            // columns, and missing entries are added. With two entries present and a pattern of
            // three columns, entries 0 and 1 are changed and a third is appended. The overwritten
            // types remain when the user leaves this mode.
            for (int k = 0; k < pattern.columnTypes.size(); ++k) {
                if (k >= simpleEntries.size()) {
                    addSimpleInterpretationEntry(pattern.columnTypes.at(k));
                } else {
                    simpleEntries[k].type = pattern.columnTypes.at(k);
                    showType(simpleEntries[k].comboBox, pattern.columnTypes.at(k));
                }
            }
        } else {
            parts = FileTaggerSplitter::splitRegexPattern(_widgets.regexPatternEdit->text());
        }
        // The two pattern methods meet here: either one has reduced its input to a list of parts,
        // and the compiled parts are matched against each file's source strings.
        QList<QRegularExpression> const regexes = FileTaggerSplitter::createRegexes(parts);
        for (QStringList const& sources : sourceStrings)
            splitResult.append(FileTaggerSplitter::matchRow(sources, regexes));
    }

    // The longest row decides: rows of 2, 4 and 3 cells give 4 columns. Trimming happens here,
    // once, so the preview and the tags written by accept have the same text.
    columnCount = 0;
    for (QStringList& row : splitResult) {
        for (QString& cell : row)
            cell = cell.trimmed();
        columnCount = std::max(columnCount, int(row.size()));
    }
    // Entries are added but not removed when the column count falls, so a field chosen for column
    // 4 is still there when a later split has four columns again.
    while (simpleEntries.size() < columnCount)
        addSimpleInterpretationEntry(noType);
    // Afterwards each row of paintedCells is at least as long as the same row of splitResult,
    // which lets the table and accept index it directly. New cells start unpainted as -1. Longer
    // rows are not cut, so paint belongs to a position and returns when a cell appears there
    // again.
    for (int r = 0; r < splitResult.size(); ++r) {
        if (paintedCells.size() == r)
            paintedCells.append(QList<int>());
        while (paintedCells[r].size() < splitResult.at(r).size())
            paintedCells[r].append(-1);
    }
}

void FileTaggerDialog::doAutoSplit()
{
    // The automatic split depends on the files alone and not on anything typed, so it is computed
    // once. A result with one row per file counts as done; with no files both sizes are 0 and
    // nothing has to run.
    if (autoSplitResult.size() == audioFiles.size())
        return;
    autoSplitResult.clear();
    // Parent of the identification objects made here, which are deleted with it on return. The
    // rows keep only strings, so nothing refers to these objects afterwards.
    QObject work;
    QList<IdAudioFile*> files;
    IdAudioFile::FolderListingCache listings;
    for (AudioFile const* file : audioFiles)
        files.append(new IdAudioFile(file, &work));
    // The groups are found first, over all files together, because the segments are derived with
    // their help. The results are then read from each file's segments.
    IdSegmentHandler::findSegments(files, IdGroupingHandler::findGroups(files, &work));
    for (IdAudioFile const* file : files) {
        // The farthest folder first, as the names stand in the path; each name's segments keep
        // their order, so "Artist - Album" reads as it is written.
        QList<IdSegment const*> folderSegments;
        for (IdSegment const* segment : file->segments) {
            if (segment->stringType() == IdFolderNames)
                folderSegments.append(segment);
        }
        // Segments with the string indexes 0, 1, 1 come out as 1, 1, 0. The sort has to be stable,
        // as std::sort gives no promise about the order of the two equal ones.
        std::stable_sort(folderSegments.begin(), folderSegments.end(), [](IdSegment const* a, IdSegment const* b) {
            return a->stringIndex() > b->stringIndex();
        });
        QStringList row;
        for (IdSegment const* segment : folderSegments)
            row.append(IdStringHandler::trimSectionDelimiters(segment->stringData()));
        // The parts of the file name follow those of the folders; segments of any other string
        // type are left out.
        for (IdSegment const* segment : file->segments) {
            if (segment->stringType() == IdFileName)
                row.append(IdStringHandler::trimSectionDelimiters(segment->stringData()));
        }
        // Appended even when no segment was found, since the row index must keep pointing to the
        // same file as in audioFiles.
        autoSplitResult.append(row);
    }
}

// Runs after any change of the split method, its text or the interpretation mode, and once from
// the constructor. The order matters: doSplit settles columnCount and the entries, then the mode
// is settled, then the table is sized, and its headers and cells are filled last.
void FileTaggerDialog::updateGui()
{
    _widgets.characterEdit->setEnabled(_widgets.characterSplitButton->isChecked());
    _widgets.formatPatternEdit->setEnabled(_widgets.formatPatternButton->isChecked());
    _widgets.regexSplitEdit->setEnabled(_widgets.regexSplitButton->isChecked());
    _widgets.regexPatternEdit->setEnabled(_widgets.regexPatternButton->isChecked());
    doSplit();
    bool const formatMode = _widgets.formatPatternButton->isChecked();
    // A format pattern already says which field each column is, so painting makes no sense with
    // it. The switch to simple must happen before isAdvancedMode is asked below.
    _widgets.advancedButton->setEnabled(!formatMode);
    if (formatMode)
        _widgets.simpleButton->setChecked(true);

    LayoutUtil::setGuiLock(_widgets.interpretationArea, true);
    bool const advanced = isAdvancedMode();
    _widgets.interpretationStack->setCurrentIndex(advanced ? 1 : 0);
    if (!advanced) {
        // Surplus entries are hidden rather than deleted: with four entries and three columns the
        // fourth disappears but keeps its type. The boxes are locked in format mode because
        // doSplit sets them from the pattern.
        for (int i = 0; i < simpleEntries.size(); ++i) {
            bool const shown = i < columnCount;
            simpleEntries[i].label->setVisible(shown);
            simpleEntries[i].comboBox->setVisible(shown);
            simpleEntries[i].comboBox->setEnabled(!formatMode);
        }
    }
    for (int page = 0; page < _widgets.interpretationStack->count(); ++page) {
        // A stacked widget takes its size hint from the largest of its pages but passes over those
        // with an ignored size policy. Without this the scroll area would reserve room for the
        // page that is not shown.
        QSizePolicy::Policy const policy = page == _widgets.interpretationStack->currentIndex() ? QSizePolicy::Preferred
                                                                                        : QSizePolicy::Ignored;
        _widgets.interpretationStack->widget(page)->setSizePolicy(policy, policy);
    }
    LayoutUtil::setGuiLock(_widgets.interpretationArea, false);

    _widgets.previewTable->setRowCount(audioFiles.size());
    // One column more than there are cells, as column 0 holds the file name: cell j of a row
    // stands in table column j + 1. The functions below loop over the table's own counts, so these
    // must be set before.
    _widgets.previewTable->setColumnCount(columnCount + 1);
    updatePreviewTableHeaders();
    updatePreviewTableCells();
    updateDialogGui();
}

void FileTaggerDialog::onInterpretationComboBoxChanged()
{
    // One slot serves all the boxes, so the entry is found by the sender; without a matching
    // sender nothing changes.
    auto it = std::find_if(simpleEntries.begin(), simpleEntries.end(),
                           [this](SimpleInterpretationEntry const& entry) { return entry.comboBox == sender(); });
    if (it == simpleEntries.end())
        return;
    ModelDataType const type = it->comboBox->currentDataType();
    if (type.category == ModelDataTypeCategory::TagItemTypeCategory) {
        it->type = TagItemType(type.type);
        // A field chosen here belongs to one column: picking Artist for column 3 takes it away
        // from column 1, whose box becomes empty.
        for (SimpleInterpretationEntry& other : simpleEntries) {
            if (&other != &*it && other.type == it->type) {
                other.type = noType;
                other.comboBox->setCurrentModelIndex(QModelIndex());
            }
        }
    } else {
        it->type = noType;
    }
    // In simple mode the cells show plain text whatever the field is, so the captions are all that
    // needs to be redone.
    updatePreviewTableHeaders();
}

void FileTaggerDialog::onAddButtonClicked()
{
    CommonDialog dialog(this);
    dialog.setWindowIcon(IconProvider::icon("add"));
    dialog.setWindowTitle(UiString(addItemsId).toString(true));
    auto* view = new ModelDataTypeTreeView(Checkable, DataTypeModelFlags());
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setMinimumSize(500, 500);
    QList<ModelDataType> types = ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory);
    // Offers only fields that have no entry yet, which keeps a field from getting two colours.
    types.erase(std::remove_if(types.begin(), types.end(),
                               [this](ModelDataType const& type) {
                                   return std::any_of(advancedEntries.cbegin(), advancedEntries.cend(),
                                                      [&type](AdvancedInterpretationEntry const& entry) {
                                                          return int(entry.type) == type.type;
                                                      });
                               }),
                types.end());
    view->setDataTypes(types);
    dialog.setDialogWidget(view);
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    // The colour is asked for anew on each turn, after the previous entry was appended, so several
    // fields added together do not get the same palette colour. The category is tested because
    // type.type is a tag item number only within that category.
    for (ModelDataType const& type : view->selectedDataTypes())
        if (type.category == ModelDataTypeCategory::TagItemTypeCategory)
            addAdvancedInterpretationEntry(TagItemType(type.type), nextAvailableColor());
}

void FileTaggerDialog::onColorButtonClicked()
{
    auto it = std::find_if(advancedEntries.begin(), advancedEntries.end(),
                           [this](AdvancedInterpretationEntry const& entry) { return entry.colorButton == sender(); });
    if (it == advancedEntries.end())
        return;
    QColorDialog dialog(it->color, this);
    dialog.setWindowTitle(QString());
    // A cancelled dialog or an invalid colour leaves the entry as it was.
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    // The text colour is derived again so that it stays readable on the new background. Cells
    // remember the entry's index and not its colour, so refilling them below is enough to recolour
    // the whole preview.
    it->color = dialog.selectedColor();
    it->textColor = ColorUtil::textColor(it->color);
    it->radioButton->setStyleSheet(radioButtonStyleSheet(*it));
    updatePreviewTableCells();
}

void FileTaggerDialog::onSectionClicked(int index)
{
    // Paints the clicked column in every row, and only in advanced mode; column 0 is excluded
    // because file names are not cells to interpret. Rows too short to reach the column have no
    // item there and are skipped.
    if (!isAdvancedMode() || index < 1)
        return;
    for (int row = 0; row < _widgets.previewTable->rowCount(); ++row)
        if (QTableWidgetItem* item = _widgets.previewTable->item(row, index))
            updateAdvancedInterpretationForItem(item);
}

void FileTaggerDialog::paintItem(QTableWidgetItem* item, int k) const
{
    // Changes the look alone, so a caller that alters the paint must also store k in paintedCells.
    // A k of 0 or more must be an index into advancedEntries.
    if (k >= 0) {
        AdvancedInterpretationEntry const& entry = advancedEntries.at(k);
        item->setToolTip(typeName(entry.type));
        item->setBackground(QBrush(entry.color));
        item->setForeground(QBrush(entry.textColor));
    } else {
        // Supplies the brushes of an item never painted, so that erasing needs no colours of its
        // own.
        QTableWidgetItem const fresh;
        item->setToolTip(QString());
        item->setBackground(fresh.background());
        item->setForeground(fresh.foreground());
    }
}

void FileTaggerDialog::updateAdvancedInterpretationForItem(QTableWidgetItem* item)
{
    if (!item || item->column() < 1)
        return;
    // Remains -1 when no entry's button is checked, which is the case while the button for no item
    // is. The click then erases instead of painting.
    int k = -1;
    for (int i = 0; i < advancedEntries.size(); ++i) {
        if (advancedEntries.at(i).radioButton->isChecked()) {
            k = i;
            break;
        }
    }
    paintItem(item, k);
    // The item shows the paint and paintedCells remembers it for the next refill and for accept.
    // The file name column shifts the index by one: painting table column 3 stores k at position
    // 2.
    int const row = item->row();
    int const column = item->column() - 1;
    if (row < paintedCells.size() && column < paintedCells.at(row).size())
        paintedCells[row][column] = k;
}

void FileTaggerDialog::updatePreviewTableHeaders()
{
    bool const advanced = isAdvancedMode();
    for (int c = 0; c < _widgets.previewTable->columnCount(); ++c) {
        // The table owns its header items and deletes the one being replaced, so making new ones
        // on each call does not pile them up.
        auto* item = new QTableWidgetItem();
        if (c == 0) {
            item->setText(UiString(fileNameId).toString(true));
        } else if (!advanced && c - 1 < simpleEntries.size() && simpleEntries.at(c - 1).type != noType) {
            // Column c shows cell c - 1, whose entry gives the caption. Columns without a field,
            // and all columns in advanced mode, get a number instead; c itself serves, since the
            // first cell stands in column 1.
            item->setText(typeName(simpleEntries.at(c - 1).type));
            QFont font = item->font();
            font.setWeight(75);
            item->setFont(font);
        } else {
            item->setText(UiString(columnId).arg(qlonglong(c)).toString(true));
        }
        _widgets.previewTable->setHorizontalHeaderItem(c, item);
    }
    // A column is at least as wide as its caption (a field's caption is bold).
    QHeaderView* header = _widgets.previewTable->horizontalHeader();
    for (int c = 0; c < _widgets.previewTable->columnCount(); ++c)
        header->resizeSection(c, qMax(header->sectionSize(c), header->sectionSizeHint(c)));
}

void FileTaggerDialog::updatePreviewTableCells()
{
    bool const advanced = isAdvancedMode();
    // Items are kept only while the table keeps its columns: a table item finds its own cell by
    // the index it got when it was set, which a change of the column count makes stale (every
    // change of a kept item would then search the whole table).
    bool const keepItems = filledColumnCount == _widgets.previewTable->columnCount();
    for (int r = 0; r < _widgets.previewTable->rowCount(); ++r) {
        for (int c = 0; c < _widgets.previewTable->columnCount(); ++c) {
            if (c == 0) {
                // Made once per row and then kept, as neither the files nor their order change
                // while the dialog is open.
                if (!_widgets.previewTable->item(r, 0))
                    _widgets.previewTable->setItem(
                        r, 0, new QTableWidgetItem(QFileInfo(FileSystem::cleanPath(audioFiles.at(r)->path())).fileName()));
                continue;
            }
            QStringList const& row = splitResult.at(r);
            // A row of two cells fills columns 1 and 2; from column 3 on the condition holds.
            // takeItem hands over the old item, or null, and deleting it empties the cell left by
            // an earlier, longer split.
            if (row.size() < c) {
                delete _widgets.previewTable->takeItem(r, c);
                continue;
            }
            // Safe to index only after doSplit, which has made this row of paintedCells as long as
            // the row of cells.
            int const k = paintedCells.at(r).at(c - 1);
            QTableWidgetItem* item = _widgets.previewTable->item(r, c);
            if (!item || !keepItems) {
                item = new QTableWidgetItem(row.at(c - 1));
                // Painted before it enters the table, so the colouring sends no change signals.
                // setItem then replaces and deletes an item that was kept from before.
                if (advanced && k >= 0)
                    paintItem(item, k);
                _widgets.previewTable->setItem(r, c, item);
                continue;
            }
            // The cell's item is kept and brought to what a new one would show: one edit changes
            // few texts, and an item made anew for every cell costs the time of the whole table.
            if (item->text() != row.at(c - 1))
                item->setText(row.at(c - 1));
            if (advanced && k >= 0) {
                paintItem(item, k);
            } else {
                // Removes the paint, also when switching to simple mode, while paintedCells keeps
                // it for the way back. Roles without a value are skipped, since each write would
                // signal a change.
                for (int role : {int(Qt::ToolTipRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)}) {
                    if (item->data(role).isValid())
                        item->setData(role, QVariant());
                }
            }
        }
    }
    // Noted only after all cells were filled for this column count, so the next call can tell
    // whether the items still match it.
    filledColumnCount = _widgets.previewTable->columnCount();
    _columnFitter.fit(_widgets.previewTable);
}

bool FileTaggerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The header's mouse move is sent again further down and passes through this filter a second
    // time. The flag lets that second pass through to the header, where it would otherwise be sent
    // again without end.
    if (forwardingHeaderEvent)
        return CommonDialog::eventFilter(watched, event);
    if (watched == _widgets.previewTable) {
        // The table is filled before it is shown; its style sheet, font or style may change its
        // texts' widths when it is polished for its first show, or later.
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange) {
            // The remembered widths belong to the old font or style, so they are dropped before
            // the columns are fitted anew.
            _columnFitter.forget();
            _columnFitter.fit(_widgets.previewTable);
        }
        return CommonDialog::eventFilter(watched, event);
    }
    QHeaderView* header = _widgets.previewTable->horizontalHeader();
    bool const advanced = isAdvancedMode();
    if (watched == _widgets.previewTable->viewport()) {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
            return CommonDialog::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Null where the pointer is over an empty cell or beyond the table; the cursor test and
        // the painting below both allow for that.
        QTableWidgetItem* item = _widgets.previewTable->itemAt(mouse->pos());
        QWidget* viewport = _widgets.previewTable->viewport();
        if (event->type() == QEvent::MouseMove) {
            // The brush shows only over cells that can be painted. The attribute tells whether the
            // viewport already has a cursor, so it is not set again on every move.
            if (advanced && item && item->column() >= 1) {
                if (!viewport->testAttribute(Qt::WA_SetCursor))
                    viewport->setCursor(brushCursor);
            } else if (viewport->testAttribute(Qt::WA_SetCursor)) {
                viewport->unsetCursor();
            }
        }
        // buttons() lists the buttons held down, also during a move, so a press paints one cell
        // and dragging paints each cell the pointer is reported over. The event is passed on and
        // not consumed.
        if (advanced && mouse->buttons().testFlag(Qt::LeftButton))
            updateAdvancedInterpretationForItem(item);
        return CommonDialog::eventFilter(watched, event);
    }
    if (watched == header->viewport()) {
        if (event->type() != QEvent::MouseMove)
            return CommonDialog::eventFilter(watched, event);
        QWidget* viewport = header->viewport();
        // The brush is switched off before the header sees the move. Otherwise the test after
        // sending would take it for a cursor that is to be kept.
        if (viewport->cursor().shape() == Qt::BitmapCursor)
            viewport->setAttribute(Qt::WA_SetCursor, false);
        forwardingHeaderEvent = true;
        QCoreApplication::sendEvent(viewport, event);
        forwardingHeaderEvent = false;
        // A cursor present on the viewport after the header's own handling takes precedence over
        // the brush. True is returned here and below because the event has already been delivered
        // by sendEvent, and false would deliver it twice.
        if (viewport->testAttribute(Qt::WA_SetCursor))
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Over a column that a click would paint, the brush comes back; over the file name column,
        // beyond the last section or in simple mode the cursor is reset.
        if (advanced && header->logicalIndexAt(qRound(mouse->localPos().x())) >= 1) {
            if (viewport->cursor().shape() == Qt::BitmapCursor)
                viewport->setAttribute(Qt::WA_SetCursor, true);
            else
                viewport->setCursor(brushCursor);
            return true;
        }
        viewport->unsetCursor();
        return true;
    }
    return CommonDialog::eventFilter(watched, event);
}

CommonDialogPage::InputStatus FileTaggerDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    // Until createSplitBox has made the buttons there is no input to judge, so the default status
    // is returned.
    if (!_widgets.characterSplitButton)
        return status;
    static QString const separator = QString(QDir::separator());
    QString const invalid = UiString(invalidRegExpId).toString(true);
    if (_widgets.formatPatternButton->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, UiString(pathSeparatorHintId).arg(separator).toString(true)));
    if (_widgets.regexSplitButton->isChecked() && !FileTaggerSplitter::createRegex(_widgets.regexSplitEdit->text()).isValid())
        status.notifications.append(UserNotification(MessageType::Error, invalid));
    if (_widgets.regexPatternButton->isChecked()) {
        // In a regular expression a backslash must be escaped, so where it is the path separator
        // the hint shows two of them. The format pattern's hint shows the separator as it is.
        QString const shownSeparator = separator == QLatin1String("\\") ? QStringLiteral("\\\\") : separator;
        status.notifications.append(UserNotification(MessageType::Info, UiString(pathSeparatorHintId).arg(shownSeparator).toString(true)));
        status.notifications.append(UserNotification(MessageType::Info, UiString(capturingGroupsHintId).toString(true)));
        if (!FileTaggerSplitter::createRegex(_widgets.regexPatternEdit->text()).isValid())
            status.notifications.append(UserNotification(MessageType::Error, invalid));
    }
    if (_widgets.advancedButton->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, UiString(paintHintId).toString(true)));
    // Hints leave the dialog acceptable; a single error, such as an invalid regular expression,
    // blocks it.
    for (UserNotification const& notification : status.notifications)
        if (notification.type == MessageType::Error)
            status.acceptable = false;
    return status;
}

void FileTaggerDialog::accept()
{
    // Only the dialog's result and visibility change here; the split and its interpretation are
    // still read from the members below.
    QDialog::accept();
    IMainWindowServices* window = IMainWindowServices::instance();
    if (!window || !window->operationQueue())
        return;
    // Owns the operation until it is known to be needed. If no file is modified, the operation is
    // deleted with it on return, and nothing is queued.
    QObject scratch;
    auto* operation = new ModelUpdateOperation(window->currentSelection(), &scratch);
    operation->setSelectOnApply(true);
    bool const advanced = isAdvancedMode();
    for (int r = 0; r < audioFiles.size(); ++r) {
        AudioTag* tag = operation->newAudioTag(audioFiles.at(r));
        QStringList const& row = splitResult.at(r);
        // Rows may be shorter than columnCount, so both limits are tested. In simple mode with
        // Artist for column 0 and Title for column 1, the row "A", "B" sets Artist to "A" and
        // Title to "B"; cells without a field write nothing.
        for (int c = 0; c < columnCount && c < row.size(); ++c) {
            TagItemType type = noType;
            if (!advanced) {
                type = simpleEntries.at(c).type;
            } else {
                // Each row has its own paint here, so the same column can mean different fields in
                // different files.
                int const k = paintedCells.at(r).at(c);
                if (k >= 0)
                    type = advancedEntries.at(k).type;
            }
            if (type != noType)
                tag->setTagValue(type, row.at(c), 0);
        }
    }
    if (!operation->modifiedSelection().isEmpty()) {
        // Detached from scratch first, or the operation would be destroyed at the end of this
        // function although the queue has been given it.
        operation->setParent(nullptr);
        window->operationQueue()->apply(operation);
    }
}
