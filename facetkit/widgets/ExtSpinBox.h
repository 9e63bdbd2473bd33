#pragma once

#include <QtWidgets/QSpinBox>

// A spin box whose value the mouse wheel changes only while it has focus; with minimumAsEmpty its
// minimum reads as an empty field.
class ExtSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ExtSpinBox(QWidget* parent = nullptr);

    bool minimumAsEmpty = false;

protected:
    void wheelEvent(QWheelEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(QString const& text) const override;
    QString textFromValue(int value) const override;
};
