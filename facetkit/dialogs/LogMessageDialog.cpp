/*
 * Shows a logged message in a message box, with an expandable table of log events between text and
 * buttons. showDialog picks the headline, moves the box's own layout items to make room for the
 * log widget, and lets the box draw icon and text. A click on the toggle link goes first to the
 * log widget and then to the box, which fits its size to the table being open or folded. The
 * geometry of the first show is kept for the way back.
 */
#include "facetkit/dialogs/LogMessageDialog.h"

#include "basalkit/messages/BufferedLogger.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/LogTableWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <memory>

LogMessageDialog::LogMessageDialog(QWidget* parent)
    : QMessageBox(parent)
{
}

static QMessageBox::Icon boxIcon(MessageType type)
{
    switch (type) {
    case MessageType::Warning:
        return QMessageBox::Warning;
    case MessageType::Error:
        return QMessageBox::Critical;
    case MessageType::Question:
        return QMessageBox::Question;
    case MessageType::Info:
    case MessageType::None:
        break;
    }
    return QMessageBox::Information;
}

void LogMessageDialog::showDialog(BufferedLogger const* logger, QWidget* parent, Headline headline)
{
    // The box lives only for this call, and the log widget, being its child, is deleted with it.
    std::unique_ptr<LogMessageDialog> box(new LogMessageDialog(parent));
    box->setWindowTitle(parent ? parent->window()->windowTitle() : QApplication::applicationName());
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    auto* widget = new LogMessageWidget(logger, box.get());
    box->logMessageWidget = widget;

    bool const newestIsInfo =
        logger->lastOfType({MessageType::Info, MessageType::Warning, MessageType::Error, MessageType::Question})
            .type()
        == MessageType::Info;
    // Infos are shown if the newest event is one, or if the most severe event is asked for. After
    // an info followed by an error, the other headline leaves infos out.
    bool const showInfo = newestIsInfo || headline == Headline::MostSevere;
    if (widget->table->shownMessageTypes.contains(MessageType::Info) != showInfo) {
        widget->table->setShowMessageType(MessageType::Info, showInfo);
        widget->updateMessage();
    }
    if (headline == Headline::MostSevere) {
        // Errors are looked for before warnings, so an error followed by three warnings is still
        // the headline. With neither in the log, the message already chosen by the widget stays.
        for (MessageType const type : {MessageType::Error, MessageType::Warning}) {
            LogEvent const severe = logger->lastOfType({type});
            // The type is compared because the logger may hold no event of the type asked for.
            if (severe.type() == type) {
                widget->message = severe;
                widget->refreshLabels();
                break;
            }
        }
    }

    // The box shows icon and text itself.
    widget->iconLabel->hide();
    widget->messageLabel->hide();
    widget->layout()->setContentsMargins(0, 0, 0, 0);
    // Must follow the choice of the headline, whose type decides the icon.
    box->setIcon(boxIcon(widget->message.type()));

    // The details go between the text and the buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        struct Placed
        {
            QLayoutItem* item;
            int row, column, rowSpan, columnSpan;
            Qt::Alignment alignment;
        };
        QList<Placed> moved;
        // Runs backwards because takeAt shifts the indexes of later items; prepend restores the
        // original order.
        for (int i = grid->count() - 1; i >= 0; --i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // Rows 0 and 1 stay in place. Items from row 2 on move down by one, so a button row at
            // 2 goes to 3 and the log widget gets row 2 across all columns.
            if (row > 1) {
                QLayoutItem* item = grid->itemAt(i);
                // Kept separately because addItem sets the alignment anew from its argument.
                Qt::Alignment const alignment = item->alignment();
                moved.prepend({grid->takeAt(i), row, column, rowSpan, columnSpan, alignment});
            }
        }
        for (Placed const& placed : moved)
            grid->addItem(placed.item, placed.row + 1, placed.column, placed.rowSpan, placed.columnSpan,
                          placed.alignment);
        grid->addWidget(widget, 2, 0, 1, grid->columnCount());
    }

    // The text label is found by the object name Qt gives it internally; without a match the links
    // stay unconnected.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // A label that opens links itself does not emit linkActivated.
        label->setOpenExternalLinks(false);
        label->setContextMenuPolicy(Qt::NoContextMenu);
        // Slots run in the order of connection. The widget has to handle the link first, so that
        // the box's slot finds the table in its new state.
        connect(label, &QLabel::linkActivated, widget, &LogMessageWidget::onLinkActivated);
        connect(label, &QLabel::linkActivated, box.get(), &LogMessageDialog::onLinkActivated);
    }
    box->setText(widget->messageRichText());
    IUserPrompt::instance()->exec(box.get());
}

void LogMessageDialog::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    // Taken after the base class has sized the box, and only on the first show, so that later
    // shows do not overwrite it.
    if (initialGeometry.isNull())
        initialGeometry = geometry();
}

void LogMessageDialog::onLinkActivated(QString const& link)
{
    if (link != LogMessageWidget::toggleShowTableLink)
        return;
    setText(logMessageWidget->messageRichText());
    if (logMessageWidget->table->isHidden()) {
        // QMessageBox fixes its own size. A plain dialog lends the default limits, without which
        // the old geometry could not be restored in full.
        QDialog plain;
        setMinimumSize(plain.minimumSize());
        setMaximumSize(plain.maximumSize());
        setGeometry(initialGeometry);
    } else {
        QRect const available = LayoutUtil::availableGeometry(this);
        QSize const frame = frameSize() - size();
        QSize const hint = logMessageWidget->sizeHint();
        // The table gets its hint, but at most two thirds of the screen: with 1920 x 1040
        // available, a hint of 900 x 800 gives a minimum of 900 x 693.
        setMinimumSize(qMin(hint.width(), qRound(available.width() * 2 / 3.0)),
                       qMin(hint.height(), qRound(available.height() * 2 / 3.0)));
        // Leaves 32 pixels free beside the window frame: a frame adding 30 to the height makes the
        // limit 1040 - 30 - 32 = 978.
        setMaximumSize(available.width() - frame.width() - 32, available.height() - frame.height() - 32);
        // Read after the new limits, which may have resized the box. move() places the frame, not
        // the content, so the frame's rectangle is the one centred.
        QRect frameRect = frameGeometry();
        frameRect.moveCenter(available.center());
        move(frameRect.topLeft());
    }
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        LayoutUtil::updateLabelCursor(label);
}
