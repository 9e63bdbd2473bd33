/*
 * Builds a dock that shows the events of a logger in a table, with a tool bar above it, both
 * inside a main window nested in a stack. The filter and order buttons all lead to refresh(),
 * which copies their checked states into the table. Saving and copying bypass the table and take
 * their text from logText(), which reads the logger directly. Clearing empties the logger first
 * and then reloads the table from it. The constructor has to create the actions and the table
 * before its closing refresh(), which uses both.
 */
#include "app/shell/LogDockWidget.h"

#include "app/model/IMainWindowServices.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/LogTableWidget.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>

LogDockWidget::LogDockWidget(BufferedLogger* logger, QWidget* parent)
    : ExtDockWidget(parent)
    , _logger(logger)
{
    // Qt's saving and restoring of a main window's layout identifies docks by object name, so a
    // changed name loses the stored position.
    setObjectName(QStringLiteral("LogDockWidget"));
    setWindowTitle(UiString(titleId).toString(true));
    setIcon(IconProvider::icon("list"));
    // Without the floatable feature the dock can be closed and moved between dock areas, but not
    // detached into a window.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);

    _showErrorsAction = createAction(showErrorsId, "error", "showErrorsAction", true, true);
    _showWarningsAction = createAction(showWarningsId, "warning", "showWarningsAction", true, true);
    _showInfosAction = createAction(showInfosId, "info", "showInfosAction", true, true);
    _sortAscendingAction = createAction(sortAscendingId, "sortAscending", "sortAscendingAction", true, false);
    _sortDescendingAction = createAction(sortDescendingId, "sortDescending", "sortDescendingAction", true, true);
    auto* sortGroup = new QActionGroup(this);
    // Checking one order unchecks the other, which is why refresh() needs to read only the
    // ascending action.
    sortGroup->setExclusive(true);
    sortGroup->addAction(_sortAscendingAction);
    sortGroup->addAction(_sortDescendingAction);
    _saveAction = createAction(saveId, "save", "saveAction", false, false);
    _copyAction = createAction(copyId, "copy", "copyAction", false, false);
    _clearAction = createAction(clearId, "remove", "clearAction", false, false);
    _rowCountAction = createAction(rowCountId, "list", "rowCountAction", false, false);
    // The triggered signal comes from the clicked action alone, so switching the order runs
    // refresh() once although two actions change their checked state. A setChecked() call from
    // code does not emit it.
    for (QAction* action : {_showErrorsAction, _showWarningsAction, _showInfosAction, _sortAscendingAction,
                            _sortDescendingAction})
        connect(action, &QAction::triggered, this, &LogDockWidget::refresh);
    connect(_saveAction, &QAction::triggered, this, &LogDockWidget::onSave);
    connect(_copyAction, &QAction::triggered, this, &LogDockWidget::onCopy);
    connect(_clearAction, &QAction::triggered, this, &LogDockWidget::onClear);
    connect(_rowCountAction, &QAction::triggered, this, &LogDockWidget::onSetRowCountLimit);

    auto* stack = new QStackedWidget(this);
    stack->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    _innerWindow = new QMainWindow(stack);
    // A main window is a window of its own whatever its parent: this one is a plain child.
    _innerWindow->setWindowFlags(Qt::Widget);
    // Keeps the inner main window from offering its standard context menu, through which the tool
    // bar could be hidden.
    _innerWindow->setContextMenuPolicy(Qt::NoContextMenu);
    auto* toolBar = new QToolBar(_innerWindow);
    toolBar->setObjectName(QStringLiteral("logToolBar"));
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setIconSize(IconProvider::defaultIconSize());
    toolBar->setMinimumWidth(150);
    toolBar->addAction(_showErrorsAction);
    toolBar->addAction(_showWarningsAction);
    toolBar->addAction(_showInfosAction);
    toolBar->addSeparator();
    toolBar->addAction(_sortAscendingAction);
    toolBar->addAction(_sortDescendingAction);
    toolBar->addSeparator();
    toolBar->addAction(_saveAction);
    toolBar->addAction(_copyAction);
    toolBar->addAction(_clearAction);
    toolBar->addSeparator();
    toolBar->addAction(_rowCountAction);
    _innerWindow->addToolBar(toolBar);
    _logTable = new LogTableWidget(_logger, _innerWindow);
    _innerWindow->setCentralWidget(_logTable);
    stack->addWidget(_innerWindow);
    setWidget(stack);
    // The tool bar's icons are read when the dock is first seen (shown, or its tab selected): the
    // message type icons come from the widget style's icon theme, whose first look-up costs more
    // than the rest of the dock.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            return;
        for (auto const& [action, icon] : qAsConst(_actionIcons))
            action->setIcon(IconProvider::icon(icon));
        // With the list emptied, later showings find nothing to do, so the icons are looked up
        // only once.
        _actionIcons.clear();
    });

    // Brings the table in line with the initial button states: all three message types shown and
    // the newest event first.
    refresh();
}

// Creates an action owned by the dock but leaves its icon unset, noting the icon name for the
// first showing. The list keeps the bare pointer, so the name must live until then, as the string
// literals passed here do.
QAction* LogDockWidget::createAction(unsigned int textId, char const* icon, char const* name, bool checkable,
                                     bool checked)
{
    auto* action = new QAction(UiString(textId).toString(true), this);
    _actionIcons.append({action, icon});
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

void LogDockWidget::refresh()
{
    _logTable->setShowMessageType(MessageType::Error, _showErrorsAction->isChecked());
    _logTable->setShowMessageType(MessageType::Warning, _showWarningsAction->isChecked());
    _logTable->setShowMessageType(MessageType::Info, _showInfosAction->isChecked());
    bool const newestFirst = !_sortAscendingAction->isChecked();
    // The filters are handed over on every call, but the reload here is limited to a real change
    // of order. Hiding warnings while the newest events stay first, for example, skips it.
    if (_logTable->newestFirst != newestFirst) {
        _logTable->newestFirst = newestFirst;
        _logTable->refresh();
    }
}

QString LogDockWidget::logText() const
{
    QString text;
    for (LogEvent const& event : _logger->events()) {
        text += event.toString(true, true, true);
        // The break follows the last event too, so a log with two events has two breaks and an
        // empty log gives an empty text.
        text += QLatin1String("\r\n");
    }
    return text;
}

void LogDockWidget::onCopy()
{
    QGuiApplication::clipboard()->setText(logText());
}

void LogDockWidget::onSave()
{
    QString const filter = UiString(textFilesId).toString(true) + QStringLiteral(" (*.txt)");
    // A backslash is a name character here, not a separator: only the platform's own separators
    // are turned into '/'.
    QString const path = QDir::fromNativeSeparators(
        IUserPrompt::instance()->saveFileName(this, UiString(saveCaptionId).toString(true), QString(), filter));
    // No path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;

    // Declared outside the try block so that it still exists in the handler, which passes it to
    // the dialog.
    BufferedLogger logger;
    try {
        // One native line break after each event: the lines' own "\r\n" become that break.
        QString const text = StringUtil::convertNewlines(logText(), LineBreakType::Native);
        FileStream::writeFile_E(path, TextCodec::utf8->encode_E(text, -1, -1, true, false, TextCodec::DropInvalid));
    } catch (Exception const& e) {
        // An exception that was already logged is not logged again, so its message is not
        // repeated.
        if (!e.logged())
            Logger::logError(e.id(), e.arguments());
        LogMessageDialog::showDialog(&logger, this);
    }
}

void LogDockWidget::onClear()
{
    QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
        this, window()->windowTitle(), UiString(clearQuestionId).toString(true), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // This drops the events themselves, not just the rows, so saving or copying afterwards no
    // longer includes them. The reload has to come second because the table draws on the logger.
    _logger->reset();
    _logTable->refresh();
}

void LogDockWidget::onSetRowCountLimit()
{
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setWindowTitle(_rowCountAction->text());
    dialog.setLabelText(UiString(rowCountLabelId).toString(true));
    // The range is set before the value because a value is clamped to the range in force when it
    // is set.
    dialog.setIntRange(0, maximumRowCountLimit);
    dialog.setIntStep(1);
    dialog.setIntValue(_logTable->rowCountLimit);
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    int const limit = dialog.intValue();
    // Confirming the dialog with the old number leaves the table as it is, without a reload.
    if (limit == _logTable->rowCountLimit)
        return;
    _logTable->rowCountLimit = limit;
    _logTable->refresh();
}

void LogDockWidget::setVisible(bool visible)
{
    // The base class changes the visibility first, so that the update of the actions meets the
    // dock in its new state. Without a services instance the update is skipped.
    ExtDockWidget::setVisible(visible);
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}
