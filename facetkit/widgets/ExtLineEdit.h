#pragma once

#include <QtWidgets/QLineEdit>

// A line edit that reports focus changes and mouse presses, and can select its whole text when it
// gets the focus (the click that gave the focus then keeps the selection).
class ExtLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ExtLineEdit(QWidget* parent = nullptr);
    explicit ExtLineEdit(QString const& text, QWidget* parent = nullptr);

    bool selectAllOnFocus() const { return _selectAllOnFocus; }
    void setSelectAllOnFocus(bool select) { _selectAllOnFocus = select; }

signals:
    void focusReceived() const;
    void focusLost() const;
    void mousePressed() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool _selectAllOnFocus = false;
    bool ignoreNextMousePress = false;
};
