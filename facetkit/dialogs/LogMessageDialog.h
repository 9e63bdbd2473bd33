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
    // Shows the modal dialog and returns when the user closes it.
    static void showDialog(BufferedLogger const* logger, QWidget* parent = nullptr);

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
