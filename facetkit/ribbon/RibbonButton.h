#pragma once

#include <QtWidgets/QToolButton>

// How a ribbon button shows its action.
enum class RibbonButtonSize {
    LargeWithText = 0,  // 32 x 32 icon, the text under it in at most two lines
    LargeIconOnly = 1,  // 32 x 32 icon
    SmallWithText = 2,  // 16 x 16 icon, the text beside it
    SmallIconOnly = 3,  // 16 x 16 icon
};

// A tool button of the ribbon showing one action (its default action) in one of four sizes. An
// action without icon always shows small with its text, and one whose icon has no 32 x 32 image
// shows small. Its tool tip names the action, its shortcut and its what's-this text.
class RibbonButton : public QToolButton
{
    Q_OBJECT

public:
    // The minimum size is that of the smallest mode; then the button takes the given size.
    RibbonButton(QAction* action, RibbonButtonSize size, QWidget* parent = nullptr);

    void setButtonSize(RibbonButtonSize size);
    // The mode shown, and the mode the button returns to when its group grows.
    RibbonButtonSize currentSize() const { return _currentSize; }
    RibbonButtonSize preferredSize() const { return _preferredSize; }
    void setPreferredSize(RibbonButtonSize size) { _preferredSize = size; }

    // Takes the action's icon text, wrapped to two lines under a large icon.
    void updateText();

    // The rich text of the button's tool tip.
    QString toolTipText() const;

protected:
    bool event(QEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    RibbonButtonSize _currentSize = RibbonButtonSize::SmallIconOnly;
    RibbonButtonSize _preferredSize = RibbonButtonSize::SmallIconOnly;
};
