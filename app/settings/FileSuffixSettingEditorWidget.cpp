/*
 * Edits a list of file suffixes that is held twice, as plain strings in suffixes and as rows such
 * as "*.jpg" in the list widget. Row i always belongs to suffixes[i], so the methods that change
 * one side change the other too. Typed and stored text both pass through normalizedSuffix and the
 * search for repeats before they enter the list. Changes by the user emit valueChanged, while
 * reading the setting does not.
 */
#include "app/settings/FileSuffixSettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

namespace {

QString rowText(QString const& suffix)
{
    return QStringLiteral("*.%1").arg(suffix);
}

// Returns the first match or -1. "JPG" matches a listed "jpg", so the spelling that came first is
// the one kept.
int indexOfSuffix(QStringList const& list, QString const& suffix)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].compare(suffix, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

FileSuffixSettingEditorWidget::FileSuffixSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listWidget = new QListWidget(this);
    layout->addWidget(listWidget);

    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    layout->addLayout(buttons);
    addButton = new QToolButton(this);
    addButton->setIcon(IconProvider::icon("add"));
    addButton->setIconSize(IconProvider::defaultIconSize());
    addButton->setToolTip(UiString(addId).toString(true));
    buttons->addWidget(addButton);
    removeButton = new QToolButton(this);
    removeButton->setIcon(IconProvider::icon("remove"));
    removeButton->setIconSize(IconProvider::defaultIconSize());
    removeButton->setToolTip(UiString(removeId).toString(true));
    buttons->addWidget(removeButton);

    connect(listWidget, &QListWidget::currentRowChanged, this, &FileSuffixSettingEditorWidget::updateGui);
    connect(addButton, &QToolButton::clicked, this, &FileSuffixSettingEditorWidget::onAddButtonClicked);
    connect(removeButton, &QToolButton::clicked, this, &FileSuffixSettingEditorWidget::onRemoveButtonClicked);
    // Nothing is selected yet, so this disables the remove button.
    updateGui();
}

// " *.Mp3 " becomes "Mp3", and "*.*" becomes empty. Only leading characters are skipped, so the
// inner dot of "tar.gz" stays.
QString FileSuffixSettingEditorWidget::normalizedSuffix(QString const& text)
{
    QString suffix = text.trimmed();
    int start = 0;
    while (start < suffix.size() && (suffix[start] == QLatin1Char('*') || suffix[start] == QLatin1Char('.')))
        ++start;
    // The second trim removes blanks that stood behind the skipped characters, as in "*. mp3".
    return suffix.mid(start).trimmed();
}

// Static, so the stored list can be read without a widget. The single empty entry that
// writeSetting leaves for an emptied list comes back as an empty list.
QStringList FileSuffixSettingEditorWidget::readSuffixes(QString const& key)
{
    QStringList list;
    int const n = Settings::count(key);
    for (int i = 0; i < n; ++i) {
        QString const suffix = normalizedSuffix(Settings::stringValue(key, i));
        if (!suffix.isEmpty() && indexOfSuffix(list, suffix) < 0)
            list.append(suffix);
    }
    return list;
}

void FileSuffixSettingEditorWidget::readSetting()
{
    suffixes = readSuffixes(key());
    rebuildList();
}

void FileSuffixSettingEditorWidget::writeSetting() const
{
    // Clears all entries first, as a shorter list would otherwise leave old ones behind its end.
    Settings::remove(key());
    if (suffixes.isEmpty()) {
        // Without any entry the defaults document would give its list again.
        Settings::setValue(key(), QString(), 0);
        return;
    }
    for (int i = 0; i < suffixes.size(); ++i)
        Settings::setValue(key(), suffixes[i], i);
}

bool FileSuffixSettingEditorWidget::addSuffix(QString const& text)
{
    QString const suffix = normalizedSuffix(text);
    if (suffix.isEmpty())
        return false;
    int const listed = indexOfSuffix(suffixes, suffix);
    if (listed >= 0) {
        // A repeat selects the row that is there already, which shows the user where the suffix is
        // listed.
        listWidget->setCurrentRow(listed);
        return false;
    }
    suffixes.append(suffix);
    listWidget->addItem(rowText(suffix));
    // Selecting the new row also enables the remove button, through currentRowChanged and
    // updateGui.
    listWidget->setCurrentRow(listWidget->count() - 1);
    emit valueChanged();
    return true;
}

// Runs on each change of the current row; -1 means that no row is selected.
void FileSuffixSettingEditorWidget::updateGui()
{
    removeButton->setEnabled(listWidget->currentRow() != -1);
}

void FileSuffixSettingEditorWidget::onAddButtonClicked()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(UiString(addFileSuffixId).toString(true));
    dialog.setLabelText(UiString(fileSuffixLabelId).toString(true));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(QString());
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    // The result is not needed: addSuffix ignores empty text and selects the row of a repeat by
    // itself.
    addSuffix(dialog.textValue());
}

void FileSuffixSettingEditorWidget::onRemoveButtonClicked()
{
    int const row = listWidget->currentRow();
    // Covers the case without a selection, where the row is -1.
    if (row < 0 || row >= suffixes.size())
        return;
    suffixes.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete listWidget->takeItem(row);
    updateGui();
    emit valueChanged();
}

// Needed after suffixes is replaced as a whole; addSuffix and the remove slot change single rows
// instead.
void FileSuffixSettingEditorWidget::rebuildList()
{
    listWidget->clear();
    for (QString const& suffix : suffixes)
        listWidget->addItem(rowText(suffix));
    updateGui();
}
