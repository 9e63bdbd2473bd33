#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QMessageBox>

class BufferedLogger;
class LogMessageWidget;

// The message box shown after an operation: the newest message of the operation's logger with
// its icon, and a link that shows all its events in a table between the text and the button.
class LogMessageDialog : public QMessageBox
{
    Q_OBJECT

public:
    // Which message the box shows as its text.
    enum class Headline {
        // The newest message (its info lines shown in the details only when it is one).
        Newest,
        // The newest of the most severe messages, an error before a warning before an info line,
        // with every other message in the details: the box of an operation that failed and then
        // put things back, whose last line tells only that.
        MostSevere,
    };

    // Shows the modal dialog and returns when the user closes it.
    static void showDialog(BufferedLogger const* logger, QWidget* parent = nullptr, Headline headline = Headline::Newest);

    LogMessageWidget* logMessageWidget = nullptr;
    // The geometry of the first show, restored when the details are hidden again.
    QRect initialGeometry;

public slots:
    void onLinkActivated(QString const& link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit LogMessageDialog(QWidget* parent);
};
