#pragma once

#include <QtWidgets/QSpinBox>

// A spin box whose value the mouse wheel changes only while it has focus; with minimumAsEmpty its
// minimum reads as an empty field. Its minimum width fits its special value text, also one set
// after it was laid out.
class ExtSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ExtSpinBox(QWidget* parent = nullptr);

    bool minimumAsEmpty = false;

    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(QString const& text) const override;
    QString textFromValue(int value) const override;
};
