#pragma once

#include "app/editors/TagEditorDetail.h"
#include "app/editors/UniformTagEditorWidget.h"

#include <memory>

class QBoxLayout;
class QLabel;
class QToolButton;

// An editor with one input line per value position: the value widget of the subclass and a row
// of tool buttons (edit and undo for values that differ, add or remove, details, buttons of the
// subclass). A line is written back only when the user changed it: typed, picked or cleared a
// value, pressed edit or added the line, or set its details. A line left as it was shown keeps
// each file's own value, also where the widget cannot show that value exactly.
class LineTagEditorWidget : public UniformTagEditorWidget
{
    Q_OBJECT

public:
    struct InputLine
    {
        QWidget* editor = nullptr;
        QBoxLayout* buttonLayout = nullptr;
        QToolButton* editButton = nullptr;
        QToolButton* undoButton = nullptr;
        QToolButton* detailsButton = nullptr;
        QToolButton* removeButton = nullptr;
        QList<QWidget*> customButtons;
        QLabel* label = nullptr;
        bool isEmpty = true;
        // Written whatever the widget shows: the user pressed edit or added the line.
        bool forced = false;
        // Whether the widget's value differs from what it showed when it was loaded (at the last
        // prepareUpdateData).
        bool changed = false;
        // The value the widget held right after it was loaded; null for an empty widget.
        std::unique_ptr<TagItem> shownValue;
    };

    LineTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);
    ~LineTagEditorWidget() override;

    QList<InputLine*> const& inputLines() const { return _inputLines; }
    // The lines' grid: a line's value widget in column 0, its buttons in column 1.
    QGridLayout* gridLayout() const { return _layout; }
    QToolButton* addButton() const { return _addButton; }
    // The position of the line whose value widget is the widget or whose button row holds it.
    int lineIndex(QWidget const* widget) const;
    void ensureLineVisible(int index);

public slots:
    void onAddButtonClicked();
    void onEditOrUndoButtonClicked();
    void onDetailButtonClicked();
    void onRemoveButtonClicked();
    void onInputChanged();
    void onReturnPressed();

protected:
    void setupEditor() override;
    void insertTagItemIndex(TagItem const* item, int index) override;
    void removeTagItemIndex(int index) override;
    void prepareUpdateData() override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;
    bool isEmptyData(AudioFile const* file, int index) const override;
    void updateTagItem(TagItem* item, AudioFile const* file, int index) const override;
    void editingFinishedEvent(QEvent* event) override;
    // Also compares the details, which the items' own comparison may leave out (a comment's
    // language).
    bool isSameValue(TagItem const* edited, TagItem const* existing) const override;
    void flipIsUniform(int index) override;

    virtual QWidget* createEditorWidget(QWidget* parent) const = 0;
    virtual QList<QWidget*> createCustomEditorButtons(QWidget* editor, QWidget* parent) const;
    virtual void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const = 0;
    virtual bool isEmptyData(QWidget const* editor) const = 0;
    virtual void updateTagItem(TagItem* item, QWidget const* editor) const = 0;
    virtual QList<TagEditorDetail> supportedDetails() const;
    virtual QVariant obtainDetail(TagItem const* item, TagEditorDetail detail) const;
    virtual void updateDetail(TagItem* item, TagEditorDetail detail, QVariant const& value) const;

    void addLineToGui();
    void removeLineFromGui(int index);

    QToolButton* _addButton = nullptr;
    QList<InputLine*> _inputLines;
    bool _detailsButtonVisible = false;
    QMap<int, TagEditorDetails> _lineDetails;

private:
    // Shows the value of the position in its line and remembers it as the shown value.
    void showLineData(int index, bool initial);
    // The value the line's widget holds as an item (null when the widget is empty).
    std::unique_ptr<TagItem> widgetValue(InputLine const* line) const;
    QToolButton* createToolButton(char const* icon, unsigned int toolTipId);
};
