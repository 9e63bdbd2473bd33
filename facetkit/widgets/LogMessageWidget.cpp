/*
 * Shows a message above a table of events that starts hidden. updateMessage() chooses the message,
 * has refreshLabels() rebuild icon and text, and refreshes the table. The table follows the logger
 * by itself, but the label does not: after a new event or a change of lines, updateMessage() has
 * to be called. Links in the label come back through onLinkActivated(), and the table's hidden
 * state decides the wording of the details link.
 */
#include "facetkit/widgets/LogMessageWidget.h"

#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/TextCodec.h"
#include "facetkit/dialogs/TextDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/LogTableWidget.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

LogMessageWidget::LogMessageWidget(BufferedLogger const* logger, QWidget* parent)
    : QWidget(parent)
    , logger(logger)
{
    setMinimumWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    iconLabel = new QLabel();
    row->addWidget(iconLabel, 0);
    messageLabel = new QLabel();
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    messageLabel->setContextMenuPolicy(Qt::NoContextMenu);
    connect(messageLabel, &QLabel::linkActivated, this, &LogMessageWidget::onLinkActivated);
    row->addWidget(messageLabel, 1);
    layout->addLayout(row);
    table = new LogTableWidget(logger);
    // The table has already filled itself with its default limit; the refresh in updateMessage()
    // below applies this one. That call also needs the labels and the table to exist, so it stays
    // last.
    table->rowCountLimit = 0;
    table->hide();
    layout->addWidget(table);
    updateMessage();
}

namespace {

// Ranks the types for choosing the icon of several lines; Info and Question rank alike, None
// lowest.
int logLineSeverity(MessageType type)
{
    switch (type) {
    case MessageType::Error:
        return 3;
    case MessageType::Warning:
        return 2;
    case MessageType::Info:
    case MessageType::Question:
        return 1;
    case MessageType::None:
        break;
    }
    return 0;
}

// The event's text as rich text. A text that is plain is escaped as a whole; in a rich text only
// the filled-in arguments are escaped, so that a file name cannot bring markup of its own.
QString logLineRichText(LogEvent const& event)
{
    // Id 0 has no string to look up, so the event's own text decides whether it is rich.
    if (event.id() == 0)
        return Qt::mightBeRichText(event.text()) ? event.text() : event.text().toHtmlEscaped();
    // Tests the string behind the id, not the filled-in message; otherwise an argument with angle
    // brackets could make a plain message count as rich.
    if (Qt::mightBeRichText(UiString(event.id()).toString(false))) {
        QList<QVariant> escaped;
        for (QVariant const& argument : event.arguments())
            escaped << argument.toString().toHtmlEscaped();
        return UiString::message(event.id(), escaped);
    }
    return event.message().toHtmlEscaped();
}

} // namespace

void LogMessageWidget::updateMessage()
{
    if (lines.isEmpty()) {
        // Uses the table's type filter, so label and table agree on which types count.
        message = logger->lastOfType(table->shownMessageTypes);
    } else {
        message = lines.first();
        for (LogEvent const& line : qAsConst(lines)) {
            // Strictly greater keeps the first of equals: of Info, Warning, Error, Error the third
            // line is taken.
            if (logLineSeverity(line.type()) > logLineSeverity(message.type()))
                message = line;
        }
    }
    refreshLabels();
    table->refresh();
}

static char const* messageIconName(MessageType type)
{
    switch (type) {
    case MessageType::Info:
    case MessageType::None:
        return "info";
    case MessageType::Warning:
        return "warning";
    case MessageType::Error:
        return "error";
    case MessageType::Question:
        return "question";
    }
    return "";
}

void LogMessageWidget::refreshLabels()
{
    iconLabel->setPixmap(StyleIcons::icon(messageIconName(message.type()))
                             .pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
    messageLabel->setText(messageRichText());
}

QString LogMessageWidget::messageRichText() const
{
    QString text;
    // With lines set, all of them make up the text and message supplies just the icon.
    if (!lines.isEmpty()) {
        QStringList texts;
        for (LogEvent const& line : lines)
            texts << logLineRichText(line);
        text = texts.join(QStringLiteral("<br/>"));
    } else if (message.type() == MessageType::None) {
        text = UiString(noErrorsId).toString(true).toHtmlEscaped();
    } else {
        text = logLineRichText(message);
    }
    // isHidden() tells whether the table itself was hidden. isVisible() would also be false while
    // the window is not yet on screen, and the link would then offer to show a table that is
    // already open.
    bool const shown = !table->isHidden();
    QString link = UiString(shown ? hideDetailsId : showDetailsId).toString(true);
    // Falls back to English when the string lookup yields nothing, since an empty link could not
    // be clicked.
    if (link.isEmpty())
        link = shown ? QStringLiteral("Hide details") : QStringLiteral("Show details");
    // The three-argument arg() replaces all places in one pass, so a %2 inside the message text
    // stays as it is; chained calls would fill it in.
    return QStringLiteral("<p>%1 <a href='%2'>%3</a></p>").arg(text, toggleShowTableLink, link.toHtmlEscaped());
}

void LogMessageWidget::onLinkActivated(QString const& link)
{
    if (link == toggleShowTableLink) {
        // Passing the hidden state flips the table. The labels are rebuilt afterwards because the
        // wording of the link is read from the new state.
        table->setVisible(table->isHidden());
        refreshLabels();
        LayoutUtil::updateLabelCursor(messageLabel);
        return;
    }
    QUrl const url(link);
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(url);
        return;
    }
    try {
        // Only the path of the link is used, placed under the root of Qt's resource system:
        // help/log.txt is read as :/help/log.txt.
        QString const path = FileSystem::cleanPath(QStringLiteral(":/") + url.path(QUrl::FullyDecoded));
        QString const text = FileStream::readTextFile_E(path, TextCodec::utf8);
        // The dialog has a parent but is owned here, so it goes when this block is left, also by
        // an exception, and does not pile up until the widget is destroyed.
        auto dialog = std::make_unique<TextDialog>(text, this);
        dialog->setWindowIcon(StyleIcons::icon("question"));
        IUserPrompt::instance()->exec(dialog.get());
    } catch (Exception const&) {
        // A help text that cannot be read opens nothing.
    }
}
