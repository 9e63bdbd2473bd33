/*
 * Maps the shorthand questions and notices onto the virtual message(), and holds the one pointer
 * that decides which prompt instance() returns.
 */
#include "facetkit/util/IUserPrompt.h"

#include "facetkit/util/DesktopUserPrompt.h"

namespace {

// Returned by reference so that install() can assign through it; null stands for the desktop
// prompt.
IUserPrompt*& installedPrompt()
{
    static IUserPrompt* prompt = nullptr;
    return prompt;
}

} // namespace

QMessageBox::StandardButton IUserPrompt::question(QWidget* parent, QString const& title, QString const& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return message(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

void IUserPrompt::information(QWidget* parent, QString const& title, QString const& text)
{
    message(parent, QMessageBox::Information, title, text);
}

void IUserPrompt::warning(QWidget* parent, QString const& title, QString const& text)
{
    message(parent, QMessageBox::Warning, title, text);
}

void IUserPrompt::critical(QWidget* parent, QString const& title, QString const& text)
{
    message(parent, QMessageBox::Critical, title, text);
}

IUserPrompt* IUserPrompt::instance()
{
    // Prompts are used from the GUI thread only.
    if (installedPrompt())
        return installedPrompt();
    // Built on the first call that finds nothing installed.
    static DesktopUserPrompt desktop;
    return &desktop;
}

// The prompt must outlive its installation, since only the pointer is kept.
void IUserPrompt::install(IUserPrompt* prompt)
{
    installedPrompt() = prompt;
}
