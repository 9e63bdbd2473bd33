#pragma once

#include "app/script/BasicNamingPattern.h"

#include <QtCore/QList>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;

// The base of the editors of a naming pattern: one row per level in a grid (a folder level, or the
// one level of a file name), an icon at the start of every row, an indentation that grows with the
// row (so folder levels read like a tree), an add button on the first pattern row and a remove
// button on every further one. Besides pattern rows it can hold widget rows that carry any widget
// and buttons but no level (the destination folder of the folder editors). Subclasses fill the rows
// and map them to the pattern.
class PatternEditorWidget : public QWidget
{
    Q_OBJECT

public:
    struct EditorLine
    {
        int gridRow = 0;
        bool widgetRow = false;
        // Grid column 0: the indentation spacer, the icon label, then the row's editors.
        QHBoxLayout* leftLayout = nullptr;
        QSpacerItem* indentationSpacer = nullptr;
        QLabel* iconLabel = nullptr;
        // Grid column 1: the add or remove button, or the widget row's buttons.
        QHBoxLayout* rightLayout = nullptr;
    };

    PatternEditorWidget(bool multiRow, QWidget* parent = nullptr);

    // Whether the user may add a row now; a subclass that refuses shows why.
    virtual bool canAddRow() const = 0;
    // Fills a new pattern row and returns the widget that is to take the focus.
    virtual QWidget* onRowAdded(QHBoxLayout* left, QHBoxLayout* right) = 0;
    // The pattern row with the index (widget rows not counted) is being removed.
    virtual void onRowRemoved(int index) = 0;
    virtual BasicNamingPattern pattern() const = 0;
    // Shows the pattern; emits patternChanged once.
    virtual void setPattern(BasicNamingPattern const& pattern) = 0;

    // Adds a pattern row at the end; null (and nothing changed) when a single-row editor already
    // has a line.
    QWidget* addRow();
    void addWidgetRow(QWidget* widget, QList<QToolButton*> const& buttons);
    // Removes the line at the position of the line list (widget rows counted); other positions
    // are ignored.
    void removeRow(int index);
    // Replaces the pattern rows by count new empty ones, at least one; widget rows stay.
    void setRowCount(int count);
    // Applies indentation and icon to every line.
    void updateGui();

    bool isMultiRow() const { return _multiRow; }
    int indentationStep() const { return _indentation; }
    void setIndentationStep(int pixels) { _indentation = pixels; }
    QIcon const& rowIcon() const { return _rowIcon; }
    void setRowIcon(QIcon const& icon) { _rowIcon = icon; }
    QList<EditorLine> const& lines() const { return _lines; }
    QGridLayout* gridLayout() const { return _gridLayout; }
    int patternRowCount() const;

public slots:
    void onAddButtonClicked();
    void onRemoveButtonClicked();

signals:
    void patternChanged();

protected:
    EditorLine createEditorLine(bool widgetRow);
    // Freezes the widget while rows change; nested calls freeze it once.
    void lockGui(bool lock);

private:
    QGridLayout* _gridLayout = nullptr;
    QList<EditorLine> _lines;
    bool _multiRow = false;
    int _indentation = 0;
    QIcon _rowIcon;
    int _lockDepth = 0;

    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int removeId = 0xe0199b15;
};
