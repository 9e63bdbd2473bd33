/*
 * Manages the configured libraries: add, edit, remove and choose the default. The list widget
 * keeps its rows and the `libraries` pointers in the same order, rebuilt together from
 * MusicLibrary::libraryMap(). The click handlers of the editor widget change the library or the
 * settings in memory, then save the file, refresh the list and update the buttons, in that order.
 * The dialog around it adds a title, a hint and a single visible button to close it.
 */
#include "app/library/pages/LibraryConfigDialog.h"

#include "app/library/MusicLibrary.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QString libraryListText(unsigned int id)
{
    return UiString(id).toString(true);
}

// The id stored as the default library; -1 without one.
int storedDefaultLibraryId()
{
    QString const text = Settings::stringValue(MusicLibrary::librariesDefaultLibrarySetting);
    // A missing or malformed number must not be taken for id 0, which toInt() returns on failure.
    bool ok = false;
    int const id = text.toInt(&ok);
    return ok ? id : -1;
}

} // namespace

LibraryListWidget::LibraryListWidget(QWidget* parent)
    : QListWidget(parent)
{
    int const extent = IconProvider::defaultIconExtent();
    setIconSize(QSize(extent, extent));
    refreshMusicLibraries();
}

QSize LibraryListWidget::sizeHint() const
{
    return QSize(800, 400);
}

// Rows and pointers can differ for a moment, as in onRemoveButtonClicked(), where the pointer goes
// before the row; so the row is checked against the size of `libraries`.
MusicLibrary* LibraryListWidget::currentLibrary() const
{
    int const row = currentRow();
    return row >= 0 && row < libraries.size() ? libraries.at(row) : nullptr;
}

void LibraryListWidget::refreshMusicLibraries()
{
    // Read before clear(), which drops the current row. Afterwards the pointer is just looked up
    // in the new list, not followed.
    MusicLibrary* const remembered = currentLibrary();
    MusicLibrary* const defaultLibrary = MusicLibrary::defaultLibrary();
    clear();
    // The map's values come in ascending id order.
    libraries = MusicLibrary::libraryMap().values();
    for (MusicLibrary* library : libraries) {
        QString text = library->name;
        if (library == defaultLibrary)
            text += QLatin1Char(' ') + UiString(defaultMarkId).toString(false);
        addItem(new QListWidgetItem(IconProvider::icon("folder"), text));
    }
    // A library that is no longer in the list gives -1, and the first row is selected instead.
    int const row = libraries.indexOf(remembered);
    if (row >= 0)
        setCurrentRow(row);
    else if (count() > 0)
        setCurrentRow(0);
}

LibraryListSettingEditorWidget::LibraryListSettingEditorWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listWidget = new LibraryListWidget(this);
    layout->addWidget(listWidget, 1);
    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    auto const makeButton = [&](char const* icon, unsigned int tip) {
        auto* button = new QToolButton(this);
        button->setIcon(IconProvider::icon(icon));
        button->setIconSize(IconProvider::defaultIconSize());
        button->setToolTip(libraryListText(tip));
        buttons->addWidget(button);
        return button;
    };
    addButton = makeButton("add", addId);
    editButton = makeButton("edit", editId);
    removeButton = makeButton("remove", removeId);
    toggleDefaultButton = makeButton("check", setDefaultId);
    toggleDefaultButton->setCheckable(true);
    layout->addLayout(buttons);
    setFocusProxy(listWidget);
    connect(addButton, &QToolButton::clicked, this, &LibraryListSettingEditorWidget::onAddButtonClicked);
    connect(editButton, &QToolButton::clicked, this, &LibraryListSettingEditorWidget::onEditButtonClicked);
    connect(removeButton, &QToolButton::clicked, this, &LibraryListSettingEditorWidget::onRemoveButtonClicked);
    connect(toggleDefaultButton, &QToolButton::clicked, this,
            &LibraryListSettingEditorWidget::onToggleDefaultButtonClicked);
    connect(listWidget, &QListWidget::currentRowChanged, this, &LibraryListSettingEditorWidget::updateGui);
    connect(listWidget, &QListWidget::itemDoubleClicked, this, &LibraryListSettingEditorWidget::onEditButtonClicked);
    listWidget->refreshMusicLibraries();
    // An empty list sends no row change, so the buttons get their first state here.
    updateGui();
}

void LibraryListSettingEditorWidget::updateGui()
{
    MusicLibrary* const selected = listWidget->currentLibrary();
    editButton->setEnabled(selected);
    removeButton->setEnabled(selected);
    toggleDefaultButton->setEnabled(selected);
    // Without a stored default the id is -1, which would also match a library whose id is -1; the
    // map lookup rules that out, because it must return this very library.
    toggleDefaultButton->setChecked(selected && selected->id == storedDefaultLibraryId()
                                    && MusicLibrary::libraryMap().value(selected->id) == selected);
    addButton->setEnabled(true);
}

void LibraryListSettingEditorWidget::saveSettings()
{
    // The logger is set up before the save, so that the dialog can show what was logged during it.
    BufferedLogger logger;
    if (!BrindletuneAppSettings::saveConfigFile(saveFailedId))
        LogMessageDialog::showDialog(&logger, this);
}

void LibraryListSettingEditorWidget::onAddButtonClicked()
{
    AddNewLibraryWizard wizard(this);
    if (IUserPrompt::instance()->exec(&wizard) != QDialog::Accepted)
        return;
    wizard.library->writeToSettings();
    saveSettings();
    listWidget->refreshMusicLibraries();
    // Rows are in ascending id order, so this selects the library with the highest id.
    listWidget->setCurrentRow(listWidget->count() - 1);
    updateGui();
}

void LibraryListSettingEditorWidget::onEditButtonClicked()
{
    MusicLibrary* const library = listWidget->currentLibrary();
    if (!library)
        return;
    // The dialog works on the library object itself, so after the change the refresh can find the
    // same pointer again and keep its row selected.
    LibraryEditorDialog dialog(library, this);
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    library->writeToSettings();
    saveSettings();
    listWidget->refreshMusicLibraries();
    updateGui();
}

void LibraryListSettingEditorWidget::onRemoveButtonClicked()
{
    QString const question = libraryListText(removeQuestionId);
    if (IUserPrompt::instance()->question(window(), window()->windowTitle(), question,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    MusicLibrary* const library = listWidget->currentLibrary();
    if (!library)
        return;
    // Only the entry goes: the folder and its files stay where they are.
    std::unique_ptr<QObject> scratch(new QObject());
    // The scratch object becomes the owner; its reset below deletes the library at a chosen point,
    // after the map and the list have let go of the pointer.
    library->setParent(scratch.get());
    if (library->id != -1) {
        MusicLibrary::libraryMap().remove(library->id);
        // The key is derived from the id, so it is taken before the id is cleared to -1.
        QString const key = MusicLibrary::settingsKey(library->id);
        if (!key.isEmpty())
            Settings::remove(key);
        library->id = -1;
    }
    // The row is still there while its pointer is gone, so the refresh remembers the next library:
    // removing the second of three selects the former third, removing the last one selects the
    // first row.
    listWidget->libraries.removeOne(library);
    scratch.reset();
    saveSettings();
    listWidget->refreshMusicLibraries();
    updateGui();
}

void LibraryListSettingEditorWidget::onToggleDefaultButtonClicked()
{
    MusicLibrary* const library = listWidget->currentLibrary();
    if (library) {
        if (MusicLibrary::defaultLibrary() == library)
            Settings::remove(MusicLibrary::librariesDefaultLibrarySetting);
        else
            Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, QString::number(library->id));
        saveSettings();
        listWidget->refreshMusicLibraries();
    }
    // The button is checkable and has flipped itself on the click; updateGui() sets it back to
    // what the settings say, also when no library is selected.
    updateGui();
}

LibraryConfigDialog::LibraryConfigDialog(QWidget* parent)
    : CommonDialog(parent)
{
    setWindowIcon(IconProvider::icon("folder"));
    setWindowTitle(libraryListText(titleId));
    okButton->setText(libraryListText(closeId));
    // The changes are saved as they are made, so cancelling couldn't take them back.
    cancelButton->hide();
    editorWidget = new LibraryListSettingEditorWidget(this);
    setDialogWidget(editorWidget);
    editorWidget->setFocus();
    updateDialogGui();
}

QSize LibraryConfigDialog::sizeHint() const
{
    return QSize(750, 550);
}

CommonDialogPage::InputStatus LibraryConfigDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    status.notifications.append(
        UserNotification(MessageType::Info, libraryListText(introductionId) + QLatin1Char(' ') + libraryListText(editHintId)));
    return status;
}
