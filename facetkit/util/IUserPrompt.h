#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QMessageBox>

class QDialog;
class QWidget;

// The one way the program asks the user something modally: message and question boxes, file and
// folder dialogs, and any other modal dialog it runs. The program uses the desktop implementation;
// tests install one that answers from a script and records what was asked, so no test waits on a
// modal window.
class IUserPrompt
{
public:
    virtual ~IUserPrompt() = default;

    // A message box with the given icon, title, text and buttons. Returns the button chosen, or the
    // box's escape button when it is closed without a choice.
    virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, QString const& title,
                                                QString const& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // Runs a modal dialog the caller built (a message box with details, an input dialog, one of the
    // program's own dialogs) and returns its result code, as QDialog::exec does.
    virtual int exec(QDialog* dialog) = 0;

    // File and folder dialogs. Each returns the chosen path(s) with '/' separators, or nothing when the
    // user cancels.
    virtual QString openFileName(QWidget* parent, QString const& caption, QString const& dir,
                                 QString const& filter = QString(), QString* selectedFilter = nullptr) = 0;
    virtual QStringList openFileNames(QWidget* parent, QString const& caption, QString const& dir,
                                      QString const& filter = QString(), QString* selectedFilter = nullptr) = 0;
    virtual QString saveFileName(QWidget* parent, QString const& caption, QString const& dir,
                                 QString const& filter = QString(), QString* selectedFilter = nullptr) = 0;
    virtual QString existingDirectory(QWidget* parent, QString const& caption, QString const& dir) = 0;

    // Shorthands over message().
    QMessageBox::StandardButton question(QWidget* parent, QString const& title, QString const& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    void information(QWidget* parent, QString const& title, QString const& text);
    void warning(QWidget* parent, QString const& title, QString const& text);
    void critical(QWidget* parent, QString const& title, QString const& text);

    // The installed prompt: the desktop one until another is installed.
    static IUserPrompt* instance();
    // Installs a prompt (not owned); nullptr puts the desktop one back.
    static void install(IUserPrompt* prompt);
};
