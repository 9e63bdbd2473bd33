#pragma once

#include "facetkit/widgets/WordWrappedButtonBase.h"

#include <QtWidgets/QCheckBox>

// A check box whose long text wraps to the width it gets.
class ExtCheckBox : public QCheckBox, public WordWrappedButtonBase
{
    Q_OBJECT

public:
    explicit ExtCheckBox(QString const& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
