#pragma once

#include <QtWidgets/QScrollArea>

class CommonDialogPage;

// Holds a dialog page that may be larger than the screen. It never scrolls sideways: it is at
// least as wide as the page's least width beside a vertical scroll bar. Its size hint is the
// page's whole size (a scroll area's own hint is a few lines of text), so that the dialog can make
// room for the page where the screen has it; what the screen cannot hold scrolls. A change of the
// page's layout (a row added, a table filled) is told to its dialog (a CommonDialog), which makes
// room again.
class DialogPageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit DialogPageScrollArea(CommonDialogPage* page);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The height the page would like at a viewport of that width: its hint, or what its wrapped
    // texts take there; never less than it needs.
    int preferredHeight(int viewportWidth) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
