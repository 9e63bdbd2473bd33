#pragma once

#include "basalkit/messages/LogEvent.h"

#include <QtWidgets/QWidget>

class BufferedLogger;
class LogTableWidget;
class QLabel;

// The newest message of a buffered logger with its icon, and a link that shows or hides a table
// of all its events. Other links in a message open a web page (http and https) or show a text
// resource of the program.
class LogMessageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LogMessageWidget(BufferedLogger const* logger, QWidget* parent = nullptr);

    void refreshLabels();
    // The message with the link to the details, as rich text. A message whose own text is plain
    // is escaped as a whole; in a rich message only the filled-in arguments are escaped, so that a
    // file name cannot bring markup of its own.
    QString messageRichText() const;

    BufferedLogger const* logger = nullptr;
    // The message shown: the newest of the logger's shown types, or the most severe of lines.
    LogEvent message;
    // When not empty, shown in place of the newest message: one line each, in order (a summary of
    // several outcomes), under the icon of the most severe.
    QList<LogEvent> lines;
    QLabel* iconLabel = nullptr;
    QLabel* messageLabel = nullptr;
    LogTableWidget* table = nullptr;

    inline static QString const toggleShowTableLink = QStringLiteral("#toggleShowTableLink");
    inline static unsigned int const noErrorsId = 0xa080ddec;
    inline static unsigned int const showDetailsId = 0xd4f879da;
    inline static unsigned int const hideDetailsId = 0x867c5cd8;

public slots:
    void updateMessage();
    void onLinkActivated(QString const& link);
};
