/*
 * Puts message boxes, caller-built dialogs and file dialogs on the screen modally, so a call
 * returns only once the user has answered. The file and folder questions all run through
 * runFileDialog(), differing in file mode and accept mode, and the chosen paths pass through
 * cleanAnswer() on the way back. No state is kept between calls.
 */
#include "facetkit/util/DesktopUserPrompt.h"

#include <QtCore/QDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>

QMessageBox::StandardButton DesktopUserPrompt::message(QWidget* parent, QMessageBox::Icon icon, QString const& title,
                                                       QString const& text, QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // NoButton leaves the choice of the default button to the box itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    int const result = box.exec();
    // exec() reports the value of the clicked standard button as an int, so the cast restores its
    // type.
    return QMessageBox::StandardButton(result);
}

int DesktopUserPrompt::exec(QDialog* dialog)
{
    return dialog->exec();
}

// The dialogs give native separators on some platforms; the program works with '/'.
static QString cleanAnswer(QString const& path)
{
    return path.isEmpty() ? path : QDir::fromNativeSeparators(path);
}

// Runs one file dialog; returns the chosen paths, empty when cancelled.
static QStringList runFileDialog(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                                 QString* selectedFilter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // An empty filter name means no preference, and the dialog keeps its own first choice.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // Cancelling leaves here before the write below, so the caller's selectedFilter keeps the
    // value it came with.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    QStringList paths = dialog.selectedFiles();
    for (QString& path : paths)
        path = cleanAnswer(path);
    return paths;
}

QString DesktopUserPrompt::openFileName(QWidget* parent, QString const& caption, QString const& dir,
                                        QString const& filter, QString* selectedFilter)
{
    // value(0) turns the empty list of a cancelled dialog into an empty string, where first()
    // needs a non-empty list.
    return runFileDialog(parent, caption, dir, filter, selectedFilter, QFileDialog::ExistingFile,
                         QFileDialog::AcceptOpen).value(0);
}

QStringList DesktopUserPrompt::openFileNames(QWidget* parent, QString const& caption, QString const& dir,
                                             QString const& filter, QString* selectedFilter)
{
    return runFileDialog(parent, caption, dir, filter, selectedFilter, QFileDialog::ExistingFiles,
                         QFileDialog::AcceptOpen);
}

QString DesktopUserPrompt::saveFileName(QWidget* parent, QString const& caption, QString const& dir,
                                        QString const& filter, QString* selectedFilter)
{
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    return runFileDialog(parent, caption, dir, filter, selectedFilter, QFileDialog::AnyFile, QFileDialog::AcceptSave)
        .value(0);
}

QString DesktopUserPrompt::existingDirectory(QWidget* parent, QString const& caption, QString const& dir)
{
    return runFileDialog(parent, caption, dir, QString(), nullptr, QFileDialog::Directory, QFileDialog::AcceptOpen)
        .value(0);
}
