/*
 * Provides two pages of the library editor: what happens to duplicate files, and the ordered
 * conditions for choosing which file to keep. Both load from the library in readSettings() and
 * store back in writeSettings(); in between, the first page holds its state in the widgets, the
 * second in its own `conditions` copy. On the second page the list rows mirror `conditions` index
 * by index, and each text contains its position, so removing or reordering rebuilds the rows.
 */
#include "app/library/pages/LibraryDuplicateSettingsPages.h"

#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"
#include "app/model/ModelDataProvider.h"
#include "app/script/NamingPatternPath.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtRadioButton.h"

#include <QtCore/QDir>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString duplicatePageText(unsigned int id)
{
    return UiString(id).toString(true);
}

// Compares whole components, so "a/../b" matches and "a..b" doesn't. The path must already use
// forward slashes.
bool hasParentFolderComponent(QString const& path)
{
    return path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// The error of a duplicate folder with a ".." component, or one that is the root itself, as the
// renaming pages give it.
constexpr unsigned int duplicateParentFolderId = 0x5d2e8b71;

// Whether the path lies in the folder where the library keeps the files it is replacing (any
// letter case, as the add compares it).
bool isSetAsideFolder(QString const& path)
{
    // Just the first component counts: the folder itself and anything below it match, a folder of
    // that name further down doesn't. An empty list has no first component, hence the test before
    // first().
    QStringList const components = NamingPatternPath::pathComponents(path);
    return !components.isEmpty() && components.first().compare(FsMusicLibrary::setAsideFolderName, Qt::CaseInsensitive) == 0;
}

} // namespace

// The page keeps its own copy of the root path, because the label must follow onRootPathChanged(),
// which doesn't touch the library.
LibraryDuplicateActionSettingsPage::LibraryDuplicateActionSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryEditorDialogPage(library, parent)
    , _rootPath(library ? library->rootPath : QString())
{
    setTitle(duplicatePageText(duplicateActionId));
}

QHBoxLayout* LibraryDuplicateActionSettingsPage::createFolderIconLine(int indent, QWidget* widget)
{
    auto* line = new QHBoxLayout();
    line->setAlignment(Qt::AlignLeft);
    line->addSpacing(indent);
    auto* icon = new QLabel(this);
    icon->setPixmap(IconProvider::icon("folder").pixmap(16, 16));
    line->addWidget(icon);
    line->addWidget(widget, 1);
    return line;
}

void LibraryDuplicateActionSettingsPage::createEditorWidgets()
{
    auto* choices = new QWidget(this);
    auto* choiceLayout = new QVBoxLayout(choices);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    unsigned int const texts[] = {leaveDuplicatesId, moveDuplicatesAsTheyAreId, moveDuplicatesOrganizedId, deleteDuplicatesId};
    // The loop index becomes the number stored as duplicateResolutionStrategy: 0 leaves, 1 moves
    // as they are, 2 moves organized, 3 deletes. The order of the texts is therefore tied to the
    // stored settings.
    for (int value = 0; value < 4; ++value) {
        auto* choice = new ExtRadioButton(duplicatePageText(texts[value]), choices);
        choice->setProperty("value", value);
        choiceLayout->addWidget(choice);
        _actionChoices.append(choice);
        connect(choice, &QAbstractButton::clicked, this, &LibraryDuplicateActionSettingsPage::updateGui);
    }
    addPageWidget(choices, duplicatePageText(duplicateActionId), duplicatePageText(duplicateActionDescriptionId));

    auto* folder = new QWidget(this);
    auto* folderLayout = new QVBoxLayout(folder);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    _rootLabel = new QLabel(folder);
    _subfolderEdit = new ExtLineEdit(folder);
    folderLayout->addLayout(createFolderIconLine(0, _rootLabel));
    folderLayout->addLayout(createFolderIconLine(14, _subfolderEdit));
    // textEdited() isn't sent by setText(), so filling the field in readSettings() doesn't trigger
    // this. Typing changes no other widget of the page, hence the direct connection.
    connect(_subfolderEdit, &QLineEdit::textEdited, this, &CommonDialogPage::updateDialogGui);
    addPageWidget(folder, duplicatePageText(duplicateFolderId), duplicatePageText(duplicateFolderDescriptionId));
}

void LibraryDuplicateActionSettingsPage::readSettings()
{
    // A strategy without a button of that number, such as the 4 that writeSettings() stores for no
    // choice, has none to check.
    for (ExtRadioButton* choice : _actionChoices)
        choice->setChecked(choice->property("value").toInt() == library()->duplicateResolutionStrategy);
    _subfolderEdit->setText(QDir::toNativeSeparators(library()->duplicateSubfolderPath));
    updateGui();
}

// A result of -1 means that no choice is checked or that the buttons don't exist yet.
int LibraryDuplicateActionSettingsPage::checkedAction() const
{
    for (ExtRadioButton* choice : _actionChoices) {
        if (choice->isChecked())
            return choice->property("value").toInt();
    }
    return -1;
}

QString LibraryDuplicateActionSettingsPage::subfolderText() const
{
    return _subfolderEdit ? FileSystem::toSlashSeparators(_subfolderEdit->text().trimmed()) : QString();
}

void LibraryDuplicateActionSettingsPage::updateGui()
{
    // A new root path can arrive before the widgets exist. It is kept in _rootPath and shown by a
    // later call.
    if (!isLoaded() || !_rootLabel)
        return;
    _rootLabel->setText(QDir::toNativeSeparators(_rootPath));
    int const action = checkedAction();
    _subfolderEdit->setEnabled(action == 1 || action == 2);
    emit updateDialogGui();
}

void LibraryDuplicateActionSettingsPage::onRootPathChanged(QString const& rootPath)
{
    _rootPath = rootPath;
    updateGui();
}

// The subfolder is checked for the moving actions 1 and 2, and the first failing test gives the
// one error shown: "../dup" gets duplicateParentFolderId. Deleting, action 3, adds a warning but
// doesn't block.
CommonDialogPage::InputStatus LibraryDuplicateActionSettingsPage::inputStatus() const
{
    InputStatus status;
    if (!_subfolderEdit)
        return status;
    int const action = checkedAction();
    if (action == 1 || action == 2) {
        QString const subfolder = subfolderText();
        unsigned int error = 0;
        if (subfolder.isEmpty())
            error = enterPathId;
        else if (FileSystem::isAbsolute(subfolder))
            error = pathNotRelativeId;
        else if (hasParentFolderComponent(subfolder) || NamingPatternPath::pathComponents(subfolder).isEmpty())
            // The duplicates would land beside the library, or among its files at the root.
            error = duplicateParentFolderId;
        else if (isSetAsideFolder(subfolder))
            // Every duplicate would be refused when it is added.
            error = setAsideFolderId;
        if (error) {
            status.notifications.append(UserNotification(MessageType::Error, duplicatePageText(error)));
            status.acceptable = false;
        }
    } else if (action == 3) {
        status.notifications.append(UserNotification(MessageType::Warning, duplicatePageText(deletionWarningId)));
    }
    return status;
}

void LibraryDuplicateActionSettingsPage::writeSettings() const
{
    int const action = checkedAction();
    // No checked choice is stored as 4, a checked one as its own number. The subfolder is stored
    // with any action, so it survives a change to leaving or deleting.
    library()->duplicateResolutionStrategy = action < 0 ? 4 : action;
    library()->duplicateSubfolderPath = subfolderText();
}

LibraryDuplicateResolutionSettingsPage::LibraryDuplicateResolutionSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryEditorDialogPage(library, parent)
{
}

void LibraryDuplicateResolutionSettingsPage::createEditorWidgets()
{
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    _conditionList = new QListWidget(holder);
    layout->addWidget(_conditionList, 1);
    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    auto const makeButton = [&](char const* icon, unsigned int tip) {
        auto* button = new QToolButton(holder);
        button->setIcon(IconProvider::icon(icon));
        button->setIconSize(IconProvider::defaultIconSize());
        button->setToolTip(duplicatePageText(tip));
        buttons->addWidget(button);
        return button;
    };
    _addButton = makeButton("add", addId);
    _removeButton = makeButton("remove", removeId);
    _upButton = makeButton("up", upId);
    _downButton = makeButton("down", downId);
    layout->addLayout(buttons);
    connect(_conditionList, &QListWidget::currentRowChanged, this, &LibraryDuplicateResolutionSettingsPage::updateGui);
    connect(_addButton, &QToolButton::clicked, this, &LibraryDuplicateResolutionSettingsPage::onAddButtonClicked);
    connect(_removeButton, &QToolButton::clicked, this, &LibraryDuplicateResolutionSettingsPage::onRemoveButtonClicked);
    connect(_upButton, &QToolButton::clicked, this, &LibraryDuplicateResolutionSettingsPage::onUpButtonClicked);
    connect(_downButton, &QToolButton::clicked, this, &LibraryDuplicateResolutionSettingsPage::onDownButtonClicked);
    addPageWidget(holder, duplicatePageText(duplicateResolutionId), duplicatePageText(duplicateResolutionDescriptionId));
}

// Describes one condition by its position, counted from 1: index 0 reads as priority 1. The text
// therefore goes stale when the condition moves. An index outside the list gives an empty string.
QString LibraryDuplicateResolutionSettingsPage::conditionText(int index) const
{
    if (index < 0 || index >= conditions.size())
        return QString();
    DuplicateResolutionCondition const& condition = conditions.at(index);
    UiString inner(keepFileWhereId);
    inner.arg(toUiString(condition.dataType));
    switch (condition.type) {
    case DuplicateResolutionCondition::KeepSmaller:
        inner.arg(UiString(smallerId));
        break;
    case DuplicateResolutionCondition::KeepLarger:
        inner.arg(UiString(largerId));
        break;
    case DuplicateResolutionCondition::KeepCloser: {
        // The preferred value is formatted with the display hint of its data type, so the text
        // shows it in the form that suits the type and not as the bare stored value.
        QVariant const shown = ModelDataProvider::data(condition.preferredValue, Qt::DisplayRole,
                                                       ModelDataProvider::displayHint(condition.dataType));
        inner.arg(UiString(closerId).arg(shown.toString()));
        break;
    }
    default:
        break;
    }
    return UiString(priorityId).arg(index + 1).arg(inner).toString(true);
}

// Rebuilds the rows from `conditions`, which renumbers the priorities, and leaves none selected;
// callers that want a selection set it afterwards.
void LibraryDuplicateResolutionSettingsPage::showConditions()
{
    _conditionList->clear();
    for (int i = 0; i < conditions.size(); ++i)
        _conditionList->addItem(conditionText(i));
    _conditionList->setCurrentRow(-1);
    // Called directly, as setting row -1 sends no signal when no row was current.
    updateGui();
}

void LibraryDuplicateResolutionSettingsPage::updateGui()
{
    if (!_conditionList)
        return;
    int const row = _conditionList->currentRow();
    int const count = _conditionList->count();
    // With three rows, row 0 can't go up and row 2 can't go down; without a selection just adding
    // is possible.
    _removeButton->setEnabled(row != -1);
    _upButton->setEnabled(row > 0);
    _downButton->setEnabled(row != -1 && row < count - 1);
    _addButton->setEnabled(true);
}

void LibraryDuplicateResolutionSettingsPage::readSettings()
{
    // Edits are made on this copy, so the library keeps its conditions until writeSettings().
    conditions = library()->duplicateResolutionConditions;
    showConditions();
}

void LibraryDuplicateResolutionSettingsPage::writeSettings() const
{
    library()->duplicateResolutionConditions = conditions;
}

void LibraryDuplicateResolutionSettingsPage::onAddButtonClicked()
{
    DuplicateResolutionConditionEditorDialog editor(this);
    if (IUserPrompt::instance()->exec(&editor) != QDialog::Accepted)
        return;
    // Appended first, because conditionText() reads the entry by index. The earlier rows keep
    // their positions, so one new row is enough and no rebuild is needed.
    conditions.append(editor.condition);
    _conditionList->addItem(conditionText(conditions.size() - 1));
    _conditionList->setCurrentRow(conditions.size() - 1);
    updateGui();
}

void LibraryDuplicateResolutionSettingsPage::onRemoveButtonClicked()
{
    int const row = _conditionList->currentRow();
    if (row < 0 || row >= conditions.size())
        return;
    // The conditions behind the removed one move up, so the rows are rebuilt with new numbers.
    conditions.removeAt(row);
    showConditions();
}

void LibraryDuplicateResolutionSettingsPage::onUpButtonClicked()
{
    int const row = _conditionList->currentRow();
    if (row < 1 || row >= conditions.size())
        return;
    conditions.swapItemsAt(row - 1, row);
    showConditions();
    // showConditions() cleared the selection; selecting the moved condition again lets the next
    // click move it further. From row 2 it goes to row 1.
    _conditionList->setCurrentRow(row - 1);
    updateGui();
}

void LibraryDuplicateResolutionSettingsPage::onDownButtonClicked()
{
    int const row = _conditionList->currentRow();
    // A row of -1 needs its own test: with two conditions it is below the limit of 1, so the
    // second test alone would let it through to a swap of -1 and 0.
    if (row == -1 || row >= conditions.size() - 1)
        return;
    conditions.swapItemsAt(row, row + 1);
    showConditions();
    _conditionList->setCurrentRow(row + 1);
    updateGui();
}
