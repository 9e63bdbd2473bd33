/*
 * Stands in for the user: it records each prompt the program raises and answers from what the test
 * prepared. The constructor installs the object as the current IUserPrompt, so it must exist
 * before the code under test asks anything. Message boxes take their answer from buttonAnswers,
 * file pickers from pathAnswers through nextPaths(), and dialogs from dialogHandler. With nothing
 * prepared, the reply is that of a user who dismisses the prompt.
 */
#include "tests/support/ScriptedUserPrompt.h"

#include <QtWidgets/QDialog>

ScriptedUserPrompt::ScriptedUserPrompt()
{
    IUserPrompt::install(this);
}

ScriptedUserPrompt::~ScriptedUserPrompt()
{
    // A prompt installed after this one stays in place when this one goes.
    if (IUserPrompt::instance() == this)
        IUserPrompt::install(nullptr);
}

QList<ScriptedUserPrompt::Request> ScriptedUserPrompt::requestsOf(QString const& kind) const
{
    QList<Request> found;
    for (Request const& request : requests) {
        if (request.kind == kind)
            found << request;
    }
    return found;
}

// The button a box gives when it is closed: Cancel, else No, else the only button there is.
static QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    // The order of the list is the priority: Yes, No and Cancel together give Cancel, Yes and No
    // give No, and a lone Ok gives Ok.
    for (QMessageBox::StandardButton candidate : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                                                  QMessageBox::Close, QMessageBox::Ok}) {
        if (buttons.testFlag(candidate))
            return candidate;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ScriptedUserPrompt::message(QWidget*, QMessageBox::Icon icon, QString const& title,
                                                        QString const& text, QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton)
{
    Request request;
    request.kind = QStringLiteral("message");
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    requests << request;
    // A queued answer is used up by one box and returned as it is; the caller's default button
    // plays no part.
    return buttonAnswers.isEmpty() ? escapeButton(buttons) : buttonAnswers.dequeue();
}

int ScriptedUserPrompt::exec(QDialog* dialog)
{
    Request request;
    request.kind = QStringLiteral("exec");
    request.title = dialog->windowTitle();
    request.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
    // Only message boxes have these details; for other dialogs the request keeps its initial icon,
    // text and buttons.
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        request.icon = box->icon();
        request.text = box->text();
        request.buttons = box->standardButtons();
    }
    // Recorded before the handler runs, so the handler can already find its own request, and
    // prompts raised from within it follow in the order they opened.
    requests << request;
    if (!dialogHandler)
        return QDialog::Rejected;
    return dialogHandler(dialog);
}

QStringList ScriptedUserPrompt::nextPaths(QString const& kind, QString const& caption, QString const& dir,
                                          QString const& filter)
{
    Request request;
    request.kind = kind;
    // The caption of a picker is stored as text, whereas message() and exec() store theirs as
    // title.
    request.text = caption;
    request.dir = dir;
    request.filter = filter;
    requests << request;
    // The pickers share one queue whatever their kind, so answers must be queued in the order the
    // program asks. Each request takes one whole list, and an empty list acts as a cancelled
    // picker.
    return pathAnswers.isEmpty() ? QStringList() : pathAnswers.dequeue();
}

QString ScriptedUserPrompt::openFileName(QWidget*, QString const& caption, QString const& dir, QString const& filter,
                                         QString*)
{
    // Takes the first path of the answer; an empty answer becomes a null string, as QFileDialog
    // returns on cancel.
    return nextPaths(QStringLiteral("openFileName"), caption, dir, filter).value(0);
}

QStringList ScriptedUserPrompt::openFileNames(QWidget*, QString const& caption, QString const& dir,
                                              QString const& filter, QString*)
{
    return nextPaths(QStringLiteral("openFileNames"), caption, dir, filter);
}

QString ScriptedUserPrompt::saveFileName(QWidget*, QString const& caption, QString const& dir, QString const& filter,
                                         QString*)
{
    return nextPaths(QStringLiteral("saveFileName"), caption, dir, filter).value(0);
}

QString ScriptedUserPrompt::existingDirectory(QWidget*, QString const& caption, QString const& dir)
{
    return nextPaths(QStringLiteral("existingDirectory"), caption, dir, QString()).value(0);
}
