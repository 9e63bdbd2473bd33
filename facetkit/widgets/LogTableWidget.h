#pragma once

#include "basalkit/messages/LogEvent.h"
#include "facetkit/widgets/ExtTableWidget.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QTimer>

class BufferedLogger;

// A table of the events of a buffered logger: type, id, time and message, the newest events of the
// shown types, newest first or last. A burst of log events leads to one refresh 500 ms after the
// last of them.
class LogTableWidget : public ExtTableWidget
{
    Q_OBJECT

public:
    explicit LogTableWidget(BufferedLogger const* logger, QWidget* parent = nullptr);

    void setShowMessageType(MessageType type, bool show);
    QSize sizeHint() const override;

    BufferedLogger const* logger = nullptr;
    // At most this many rows; 0: no limit. Whoever changes it or newestFirst calls refresh().
    int rowCountLimit = 250;
    QList<MessageType> shownMessageTypes{MessageType::Error, MessageType::Warning};
    bool newestFirst = true;
    QTimer refreshTimer;

    inline static unsigned int const typeColumnId = 0x8bd58502;
    inline static unsigned int const idColumnId = 0xd1ed96c1;
    inline static unsigned int const timestampColumnId = 0x1cb4a6e7;
    inline static unsigned int const messageColumnId = 0x37ac93e0;
    inline static int const refreshDelayMs = 500;
    // Up to this many rows, the rows grow to their wrapped messages.
    inline static int const wrappedRowLimit = 500;

public slots:
    void refresh();
    void onLoggerChanged();

private:
    QSize sizeHintValue;
};
