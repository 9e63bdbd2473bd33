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
    table->rowCountLimit = 0;
    table->hide();
    layout->addWidget(table);
    updateMessage();
}

void LogMessageWidget::updateMessage()
{
    message = logger->lastOfType(table->shownMessageTypes);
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
    if (message.type() == MessageType::None) {
        text = UiString(noErrorsId).toString(true).toHtmlEscaped();
    } else if (message.id() == 0) {
        text = Qt::mightBeRichText(message.text()) ? message.text() : message.text().toHtmlEscaped();
    } else if (Qt::mightBeRichText(UiString(message.id()).toString(false))) {
        QList<QVariant> escaped;
        for (QVariant const& argument : message.arguments())
            escaped << argument.toString().toHtmlEscaped();
        text = UiString::message(message.id(), escaped);
    } else {
        text = message.message().toHtmlEscaped();
    }
    bool const shown = !table->isHidden();
    QString link = UiString(shown ? hideDetailsId : showDetailsId).toString(true);
    if (link.isEmpty())
        link = shown ? QStringLiteral("Hide details") : QStringLiteral("Show details");
    return QStringLiteral("<p>%1 <a href='%2'>%3</a></p>").arg(text, toggleShowTableLink, link.toHtmlEscaped());
}

void LogMessageWidget::onLinkActivated(QString const& link)
{
    if (link == toggleShowTableLink) {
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
        QString const path = FileSystem::cleanPath(QStringLiteral(":/") + url.path(QUrl::FullyDecoded));
        QString const text = FileStream::readTextFile_E(path, TextCodec::utf8);
        auto dialog = std::make_unique<TextDialog>(text, this);
        dialog->setWindowIcon(StyleIcons::icon("question"));
        IUserPrompt::instance()->exec(dialog.get());
    } catch (Exception const&) {
        // A help text that cannot be read opens nothing.
    }
}
