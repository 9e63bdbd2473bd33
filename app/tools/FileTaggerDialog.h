#pragma once

#include "app/tools/PreviewColumnFitter.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QCursor>

class AudioFile;
class ContentAssistLineEdit;
class ExtLineEdit;
class ExtTableWidget;
class ModelDataTypeComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTableWidgetItem;
class QToolButton;

// Sets tag values of the selected files from pieces of their file and folder names. The names are
// split at characters, by a format pattern or by regular expressions; the cells are interpreted
// column by column or by painting them with the colours of tag fields; OK applies the result as
// one undoable update.
class FileTaggerDialog : public CommonDialog
{
    Q_OBJECT

public:
    // One column of the simple interpretation: the tag field it fills (noType: none).
    struct SimpleInterpretationEntry
    {
        TagItemType type;
        QLabel* label = nullptr;
        ModelDataTypeComboBox* comboBox = nullptr;
    };
    // One paint colour of the advanced interpretation and the tag field it stands for.
    struct AdvancedInterpretationEntry
    {
        TagItemType type;
        QColor color;
        QColor textColor;
        QRadioButton* radioButton = nullptr;
        QToolButton* colorButton = nullptr;
    };
    // The dialog's widgets: the split modes and their fields, the two interpretation modes and
    // their pages, and the preview.
    struct Widgets
    {
        QRadioButton* autoSplitButton = nullptr;
        QRadioButton* characterSplitButton = nullptr;
        QRadioButton* formatPatternButton = nullptr;
        QRadioButton* regexSplitButton = nullptr;
        QRadioButton* regexPatternButton = nullptr;
        ExtLineEdit* characterEdit = nullptr;
        ContentAssistLineEdit* formatPatternEdit = nullptr;
        ContentAssistLineEdit* regexSplitEdit = nullptr;
        ContentAssistLineEdit* regexPatternEdit = nullptr;
        QRadioButton* simpleButton = nullptr;
        QRadioButton* advancedButton = nullptr;
        QScrollArea* interpretationArea = nullptr;
        QStackedWidget* interpretationStack = nullptr;
        QGridLayout* simpleGrid = nullptr;
        QGridLayout* advancedGrid = nullptr;
        QRadioButton* eraserButton = nullptr;
        QToolButton* addButton = nullptr;
        ExtTableWidget* previewTable = nullptr;
    };
    // One past the last tag item type: a column that fills nothing.
    static constexpr TagItemType noType = TagItemType(126);
    // Most files the command opens the dialog for.
    static constexpr int maximumFileCount = 500;

    // Works on the files of the main window's current selection.
    explicit FileTaggerDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FileTaggerDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // The twelve colours new entries take first, in order.
    static QList<QColor> const& palette();
    // The first palette colour no entry uses; a random opaque one when all are used.
    QColor nextAvailableColor() const;
    void addAdvancedInterpretationEntry(TagItemType type, QColor const& color);
    void addSimpleInterpretationEntry(TagItemType type);
    bool isAdvancedMode() const;
    Widgets const& widgets() const { return _widgets; }

    QList<AudioFile const*> audioFiles;
    QList<QStringList> sourceStrings;
    QList<QStringList> autoSplitResult;
    QList<QStringList> splitResult;
    int columnCount = 0;
    QList<SimpleInterpretationEntry> simpleEntries;
    QList<AdvancedInterpretationEntry> advancedEntries;
    QList<QList<int>> paintedCells;
    bool forwardingHeaderEvent = false;
    // The column count of the preview when its cells were last filled.
    int filledColumnCount = -1;
    QCursor brushCursor;

public slots:
    void updateGui();
    void onInterpretationComboBoxChanged();
    void onAddButtonClicked();
    void onColorButtonClicked();
    void onSectionClicked(int index);
    void accept() override;

private:
    // The files of the main window's selection in path order, their names' segments and their
    // automatic split.
    void loadSelection();
    // The group boxes of the split modes, of the interpretation modes and of the preview.
    QGroupBox* createSplitBox();
    QGroupBox* createInterpretationBox();
    QWidget* createSimpleInterpretationPage();
    QWidget* createAdvancedInterpretationPage();
    QGroupBox* createPreviewBox();
    // The preview's cells and column headers are painted with the mouse.
    void watchPreviewTable();
    // The twelve usual tag fields, the first one chosen for painting.
    void addDefaultAdvancedInterpretationEntries();
    void doSplit();
    // Fills the automatic split once: each file's folder segments (the farthest folder first,
    // each name's segments in their order), then its file-name segments, as the text analysis
    // cuts them across all the files.
    void doAutoSplit();
    void updateAdvancedInterpretationForItem(QTableWidgetItem* item);
    void updatePreviewTableHeaders();
    void updatePreviewTableCells();
    // Makes the combo box show the tag field (nothing for noType).
    static void showType(ModelDataTypeComboBox* comboBox, TagItemType type);
    static QString radioButtonStyleSheet(AdvancedInterpretationEntry const& entry);
    // Paints the item with the entry's colours (k >= 0) or clears its paint (k < 0).
    void paintItem(QTableWidgetItem* item, int k) const;

    Widgets _widgets;
    // Sizes the preview's columns to their texts.
    PreviewColumnFitter _columnFitter;

    static constexpr unsigned int titleId = 0x6d4285df;
    static constexpr unsigned int howToSplitId = 0x7776a178;
    static constexpr unsigned int splitAutomaticallyId = 0xa3476ea7;
    static constexpr unsigned int splitByCharactersId = 0xcab2f084;
    static constexpr unsigned int formatPatternId = 0xa4156416;
    static constexpr unsigned int splitByRegExpId = 0x8a41dfc7;
    static constexpr unsigned int regExpPatternId = 0x80d03314;
    static constexpr unsigned int howToInterpretId = 0x72b91289;
    static constexpr unsigned int simpleInterpretationId = 0xbe2176ed;
    static constexpr unsigned int advancedInterpretationId = 0xf3743fba;
    static constexpr unsigned int addId = 0xd8b51ed0;
    static constexpr unsigned int noItemSelectedId = 0xb112b369;
    static constexpr unsigned int previewId = 0x1c38b2fb;
    static constexpr unsigned int changeColorId = 0x083ae47d;
    static constexpr unsigned int columnId = 0xe2e536ba;
    static constexpr unsigned int addItemsId = 0x64b02201;
    static constexpr unsigned int fileNameId = 0x349a3bb8;
    static constexpr unsigned int invalidRegExpId = 0x4fc6a915;
    static constexpr unsigned int pathSeparatorHintId = 0xe734bada;
    static constexpr unsigned int capturingGroupsHintId = 0x1cb533c2;
    static constexpr unsigned int paintHintId = 0xbacbc5d7;
};
