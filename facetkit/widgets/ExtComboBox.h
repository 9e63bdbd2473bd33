#pragma once

#include <QtCore/QEvent>
#include <QtCore/QModelIndex>
#include <QtWidgets/QComboBox>

// A combo box whose value the mouse wheel changes only while it has focus, and which reports the
// opening and closing of its popup: popupHidden(true) when the popup closed because an item was
// chosen, popupHidden(false) when it was dismissed.
class ExtComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ExtComboBox(QWidget* parent = nullptr);

    // Selects an item of a tree model shown in the popup.
    void setCurrentModelIndex(QModelIndex const& index);

    // The event posted to itself when the popup has been hidden; registered once.
    static QEvent::Type popupHiddenEventType();

public slots:
    void onActivated();
    void showPopup() override;
    // Opens the popup without the opening animation.
    void showPopupInstantly();
    void hidePopup() override;

signals:
    void popupShown();
    void popupHidden(bool activated);

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool popupClosing = false;
    bool itemActivated = false;
};
