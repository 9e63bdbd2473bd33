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
    // ownHint: the button class's own size hint, for the text as it stands.
    void handleResizeEvent(QAbstractButton* button, QResizeEvent* event, QSize const& ownHint);
    QSize handleMinimumSizeHint(QAbstractButton const* button, QSize const& ownHint) const;
    // The full text in lines of at most about 80 average characters, as a label that wraps asks
    // for: a long text does not ask its window for the width of one line.
    QSize handleSizeHint(QAbstractButton const* button, QSize const& ownHint) const;
};
