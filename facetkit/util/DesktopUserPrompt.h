/*
 * Declares the implementation that IUserPrompt::instance() hands out while nothing else is
 * installed. It holds no data, so one shared object serves all callers.
 */
#pragma once

#include "facetkit/util/IUserPrompt.h"

// The prompt of the running program: real message boxes and the platform's file dialogs.
class DesktopUserPrompt : public IUserPrompt
{
public:
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, QString const& title,
                                        QString const& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    // The dialog must not be null; it is run but not deleted, so it stays the caller's.
    int exec(QDialog* dialog) override;
    // A non-null selectedFilter is read to preselect a filter and overwritten on acceptance.
    QString openFileName(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                         QString* selectedFilter) override;
    QStringList openFileNames(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                              QString* selectedFilter) override;
    QString saveFileName(QWidget* parent, QString const& caption, QString const& dir, QString const& filter,
                         QString* selectedFilter) override;
    QString existingDirectory(QWidget* parent, QString const& caption, QString const& dir) override;
};
