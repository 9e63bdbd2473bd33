#pragma once

#include "facetkit/util/IUserPrompt.h"

#include <QtCore/QList>
#include <QtCore/QQueue>
#include <functional>

// A prompt for tests: installs itself while it lives, answers from queues the test fills, and
// records every request. A request with no answer queued gets the cancelling answer (the escape
// button, no path, a rejected dialog), so a forgotten answer shows up as a failed check rather than
// a hanging test.
class ScriptedUserPrompt : public IUserPrompt
{
public:
    struct Request
    {
        QString kind; // "message", "exec", "openFileName", "openFileNames", "saveFileName", "existingDirectory"
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text; // message text, or the caption of a file dialog
        QMessageBox::StandardButtons buttons;
        QString dir;
        QString filter;
        QString dialogClass; // the class name of an executed dialog
    };

    ScriptedUserPrompt();
    ~ScriptedUserPrompt() override;

    // Answers, taken in order.
    QQueue<QMessageBox::StandardButton> buttonAnswers;
    QQueue<QStringList> pathAnswers; // one list per file or folder dialog
    // Runs a dialog given to exec(); its result is returned. Without a handler dialogs are rejected.
    std::function<int(QDialog*)> dialogHandler;

    QList<Request> requests;
    // The requests of one kind.
    QList<Request> requestsOf(QString const& kind) const;

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, QString const& title,
                                        QString const& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    int exec(QDialog* dialog) override;
    QString openFileName(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                         QString* selectedFilter) override;
    QStringList openFileNames(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                              QString* selectedFilter) override;
    QString saveFileName(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                         QString* selectedFilter) override;
    QString existingDirectory(QWidget* parent, QString const& caption, QString const& dir) override;

private:
    QStringList nextPaths(QString const& kind, QString const& caption, QString const& dir, QString const& filter);
};
