#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>

class QAbstractButton;
class QResizeEvent;

// The text wrapping of check boxes and radio buttons: the full text is wrapped to the width the
// button gets, and the button can shrink to its indicator.
class WordWrappedButtonBase
{
public:
    QString fullText;
    bool wordWrapEnabled = false;

protected:
    void handleResizeEvent(QAbstractButton* button, QResizeEvent* event);
    QSize handleMinimumSizeHint(QAbstractButton const* button) const;
};
