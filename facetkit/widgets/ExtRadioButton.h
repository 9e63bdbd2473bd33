#pragma once

#include "facetkit/widgets/WordWrappedButtonBase.h"

#include <QtWidgets/QRadioButton>

// A radio button whose long text wraps to the width it gets.
class ExtRadioButton : public QRadioButton, public WordWrappedButtonBase
{
    Q_OBJECT

public:
    explicit ExtRadioButton(QString const& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
