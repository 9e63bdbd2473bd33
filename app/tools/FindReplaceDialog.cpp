#include "app/tools/FindReplaceDialog.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/CountedText.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/IMainWindowServices.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchScope.h"
#include "app/tools/RegExpPopup.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/dialogs/UserNotification.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemType.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

QString findReplaceText(unsigned int id)
{
    return UiString(id).toString(true);
}

AudioFileSelection mainWindowSelection(IAudioFileModel* model)
{
    IMainWindowServices const* services = IMainWindowServices::instance();
    return services ? services->currentSelection() : AudioFileSelection(model);
}

// A group box with a top-aligned column of the widgets.
QGroupBox* columnGroup(unsigned int title, QList<QWidget*> const& widgets, QWidget* parent)
{
    auto* group = new QGroupBox(findReplaceText(title), parent);
    auto* layout = new QVBoxLayout(group);
    layout->setAlignment(Qt::AlignTop);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(IAudioFileModel* fileModel, SearchHandler* handler, QWidget* parent,
                                     Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , model(fileModel)
    , searchHandler(handler)
{
    // The frame: a plain embedded main window with the mode tool bar; the dialog keeps the size
    // its contents ask for.
    auto* frame = new QMainWindow(nullptr, Qt::WindowFlags());
    frame->setContextMenuPolicy(Qt::NoContextMenu);
    setDialogWidget(frame);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setContentsMargins(LayoutUtil::defaultMargins());
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* central = new QWidget(frame);
    _groupGrid = new QGridLayout(central);
    frame->setCentralWidget(central);

    auto* toolBar = new QToolBar(frame);
    toolBar->setIconSize(IconProvider::defaultIconSize());
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMinimumWidth(400);
    frame->addToolBar(toolBar);
    modeGroup = new QActionGroup(this);
    modeGroup->setExclusive(true);
    connect(modeGroup, &QActionGroup::triggered, this, &FindReplaceDialog::onModeToggled);
    findAction = new QAction(IconProvider::icon("find"), findReplaceText(0xbdbcf250), this);
    findAction->setCheckable(true);
    findAction->setChecked(true);
    replaceAction = new QAction(IconProvider::icon("replace"), findReplaceText(0x03f5cb4e), this);
    replaceAction->setCheckable(true);
    for (QAction* action : {findAction, replaceAction}) {
        toolBar->addAction(action);
        modeGroup->addAction(action);
    }

    findGroup = new QGroupBox(findReplaceText(0xbdbcf250), central);
    auto* fields = new QGridLayout(findGroup);
    findField = new ContentAssistLineEdit(findGroup);
    replaceLabel = new QLabel(findReplaceText(0x03f5cb4e), findGroup);
    replaceField = new ContentAssistLineEdit(findGroup);
    fields->addWidget(new QLabel(findReplaceText(0xbdbcf250), findGroup), 0, 0);
    fields->addWidget(findField, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(replaceField, 1, 1);

    allFilesButton = new QRadioButton(findReplaceText(0x72c1f083));
    allFilesButton->setChecked(true);
    displayedFilesButton = new QRadioButton(findReplaceText(0x93ed48a0));
    selectedFilesButton = new QRadioButton(findReplaceText(0xce9ed28c));
    currentSelectionButton = new QRadioButton(findReplaceText(0x12202630));
    currentScopeButton = new QRadioButton(findReplaceText(0x49684c4f));
    _scopeGroup = columnGroup(0x33e88133,
                              {allFilesButton, displayedFilesButton, selectedFilesButton, currentSelectionButton,
                               currentScopeButton},
                              central);

    forwardButton = new QRadioButton(findReplaceText(0x3622a17b));
    forwardButton->setChecked(true);
    backwardButton = new QRadioButton(findReplaceText(0x50f21ae1));
    _directionGroup = columnGroup(0xba965a79, {forwardButton, backwardButton}, central);

    caseSensitiveBox = new QCheckBox(findReplaceText(0xdea62173));
    wholeWordBox = new QCheckBox(findReplaceText(0xc7bd02f3));
    wildcardsBox = new QCheckBox(findReplaceText(0xc538f45d));
    regexBox = new QCheckBox(findReplaceText(0xb1d6cdc2));
    wrapBox = new QCheckBox(findReplaceText(0x1ac0e22c));
    wrapBox->setChecked(true);
    _optionsGroup =
        columnGroup(0x7f1a489a, {caseSensitiveBox, wholeWordBox, wildcardsBox, regexBox, wrapBox}, central);

    _operatorGroup = new QGroupBox(findReplaceText(0xa04e698d), central);
    auto* operators = new QGridLayout(_operatorGroup);
    operators->setHorizontalSpacing(20);
    for (SearchQueryComparisonOperator op : allSearchQueryComparisonOperators()) {
        int const i = int(op);
        auto* button = new QRadioButton(toUiString(op).toString(true), _operatorGroup);
        button->setProperty("comparisonOperator", i);
        operators->addWidget(button, i % 5, i / 5);
        operatorButtons.append(button);
    }
    operatorButtons.first()->setChecked(true);

    _columnsGroup = new QGroupBox(findReplaceText(0xddef22b9), central);
    auto* columnsLayout = new QVBoxLayout(_columnsGroup);
    columnsBox = new ExtComboBox(_columnsGroup);
    columnsLayout->addWidget(columnsBox);
    columnsLayout->addStretch();
    arrangeGroups(false);

    auto* commands = new QGridLayout();
    buttonLayout->insertLayout(1, commands);
    findButton = new QPushButton(findReplaceText(0xbdbcf250));
    findAllButton = new QPushButton(findReplaceText(0x7bc1fdc1));
    replaceButton = new QPushButton(findReplaceText(0x03f5cb4e));
    replaceAllButton = new QPushButton(findReplaceText(0x17d093f0));
    commands->addWidget(findButton, 0, 0);
    commands->addWidget(findAllButton, 0, 1);
    commands->addWidget(replaceButton, 1, 0);
    commands->addWidget(replaceAllButton, 1, 1);
    buttonLayout->removeWidget(cancelButton);
    commands->addWidget(cancelButton, 2, 1);
    cancelButton->setText(findReplaceText(0x308f19fb));
    okButton->hide();
    okButton->setDefault(false);

    connect(findField, &QLineEdit::textChanged, this, &FindReplaceDialog::updateGui);
    for (QRadioButton* button :
         {allFilesButton, displayedFilesButton, selectedFilesButton, currentSelectionButton, currentScopeButton})
        connect(button, &QRadioButton::clicked, this, &FindReplaceDialog::updateGui);
    connect(wildcardsBox, &QCheckBox::clicked, this, &FindReplaceDialog::updateGui);
    connect(regexBox, &QCheckBox::clicked, this, &FindReplaceDialog::updateGui);
    connect(findButton, &QPushButton::clicked, this, &FindReplaceDialog::onFindClicked);
    connect(findAllButton, &QPushButton::clicked, this, &FindReplaceDialog::onFindAllClicked);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::onReplaceClicked);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::onReplaceAllClicked);
}

void FindReplaceDialog::setResultsDock(QDockWidget* dock)
{
    _resultsDock = dock;
}

void FindReplaceDialog::arrangeGroups(bool wide)
{
    _wideLayout = wide;
    for (QWidget* group :
         QList<QWidget*>{findGroup, _scopeGroup, _directionGroup, _optionsGroup, _operatorGroup, _columnsGroup})
        _groupGrid->removeWidget(group);
    if (wide) {
        // Scope, options and operators have five rows each and share one row; direction and
        // columns, both short, the row below.
        _groupGrid->addWidget(findGroup, 0, 0, 1, 3);
        _groupGrid->addWidget(_scopeGroup, 1, 0);
        _groupGrid->addWidget(_optionsGroup, 1, 1);
        _groupGrid->addWidget(_operatorGroup, 1, 2);
        _groupGrid->addWidget(_directionGroup, 2, 0);
        _groupGrid->addWidget(_columnsGroup, 2, 1, 1, 2);
    } else {
        _groupGrid->addWidget(findGroup, 0, 0, 1, 2);
        _groupGrid->addWidget(_scopeGroup, 1, 0);
        _groupGrid->addWidget(_directionGroup, 1, 1);
        _groupGrid->addWidget(_optionsGroup, 2, 0);
        _groupGrid->addWidget(_operatorGroup, 2, 1);
        _groupGrid->addWidget(_columnsGroup, 3, 0, 1, 2);
    }
}

void FindReplaceDialog::fitToHeight(int availableHeight, int frameHeight)
{
    ensurePolished();
    arrangeGroups(false);
    // The tallest form: the replace row and buttons shown, an error and a hint below the groups;
    // updateGui then puts the controls back as the mode and the input want them.
    bool const findMode = _findMode;
    _findMode = false;
    replaceLabel->setVisible(true);
    replaceField->setVisible(true);
    updateDialogButtons();
    setUserNotifications({UserNotification(MessageType::Error, findReplaceText(0x08fc8d77)),
                          UserNotification(MessageType::Info, findReplaceText(0xe2f4e5c4))});
    // Size hints cached before the dialog was first shown are stale.
    LayoutUtil::forceUpdate(this);
    int const tallest = sizeHint().height() + frameHeight;
    _findMode = findMode;
    if (tallest > availableHeight)
        arrangeGroups(true);
    updateGui();
}

void FindReplaceDialog::setFindMode(bool findMode)
{
    _findMode = findMode;
    (findMode ? findAction : replaceAction)->setChecked(true);
}

void FindReplaceDialog::onModeToggled()
{
    if (findAction->isChecked())
        _findMode = true;
    else if (replaceAction->isChecked())
        _findMode = false;
    updateGui();
}

void FindReplaceDialog::updateGui()
{
    QAction const* modeAction = _findMode ? findAction : replaceAction;
    setWindowTitle(modeAction->text());
    setWindowIcon(modeAction->icon());
    findGroup->setTitle(findReplaceText(_findMode ? 0xbdbcf250 : 0x03f5cb4e));

    replaceLabel->setVisible(!_findMode);
    replaceField->setVisible(!_findMode);

    bool const hasSelection = !mainWindowSelection(model).isEmpty();
    bool const hasQuery = searchHandler && searchHandler->query;
    selectedFilesButton->setEnabled(hasSelection);
    currentSelectionButton->setEnabled(hasSelection);
    currentScopeButton->setEnabled(hasQuery);
    for (QRadioButton* button : {selectedFilesButton, currentSelectionButton, currentScopeButton}) {
        if (button->isChecked() && !button->isEnabled())
            allFilesButton->setChecked(true);
    }

    // The two pattern syntaxes exclude each other: the box just clicked wins.
    if (wildcardsBox->isChecked() && regexBox->isChecked()) {
        if (sender() == regexBox)
            wildcardsBox->setChecked(false);
        else
            regexBox->setChecked(false);
    }
    // A regular expression gets its input help in the find field; the help goes with the box.
    if (regexBox->isChecked() && !findField->contentAssistPopup())
        findField->setContentAssistPopup(new RegExpPopup);
    else if (!regexBox->isChecked() && findField->contentAssistPopup())
        findField->setContentAssistPopup(nullptr);
    bool const plainText = !wildcardsBox->isChecked() && !regexBox->isChecked();
    wholeWordBox->setEnabled(plainText);
    bool operatorLost = false;
    for (QRadioButton* button : qAsConst(operatorButtons)) {
        if (!isOrderingOperator(SearchQueryComparisonOperator(button->property("comparisonOperator").toInt())))
            continue;
        button->setEnabled(plainText);
        operatorLost = operatorLost || (button->isChecked() && !plainText);
    }
    if (operatorLost)
        operatorButtons.first()->setChecked(true);

    columnsBox->setEnabled(!currentSelectionButton->isChecked() && !currentScopeButton->isChecked());
    updateDialogGui();
}

void FindReplaceDialog::setVisible(bool visible)
{
    if (visible) {
        searchableColumns.clear();
        for (ModelDataType const& type : model ? model->columns() : QList<ModelDataType>()) {
            if (type.isTagItem()) {
                TagItem const* prototype = TagItem::_prototypes.value(TagItemType(type.type));
                if (!prototype || !prototype->hasStringRepresentation())
                    continue;
            } else if (!type.isValid()) {
                continue;
            }
            searchableColumns.append(type);
        }
        columnsBox->clear();
        columnsBox->addItem(findReplaceText(0x20dc207c), -1);
        for (int i = 0; i < searchableColumns.size(); ++i)
            columnsBox->addItem(QIcon(), toUiString(searchableColumns.at(i)).toString(true), i);
        if (!isVisible()) {
            QWidget const* shown = windowHandle() ? this : parentWidget();
            QScreen const* screen = shown ? shown->screen() : QGuiApplication::primaryScreen();
            // The frame the window manager puts around this dialog, or else around its parent's window.
            QWindow const* framed = windowHandle() ? windowHandle()
                                                   : (parentWidget() ? parentWidget()->window()->windowHandle() : nullptr);
            QMargins const frame = framed ? framed->frameMargins() : QMargins();
            if (screen)
                fitToHeight(screen->availableGeometry().height(), frame.top() + frame.bottom());
        }
        updateGui();
        findField->setFocus(Qt::OtherFocusReason);
    }
    CommonDialog::setVisible(visible);
}

bool FindReplaceDialog::isValidPattern() const
{
    if (regexBox->isChecked())
        return RegexUtil::createRegex(findField->text(), Qt::CaseSensitive, RegexUtil::RegularExpression, false)
            .isValid();
    // A wildcard becomes an expression too, and "[a" is none.
    if (wildcardsBox->isChecked())
        return RegexUtil::createRegex(findField->text(), Qt::CaseSensitive, RegexUtil::Wildcard, false).isValid();
    return true;
}

CommonDialogPage::InputStatus FindReplaceDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (!findField)
        return status;
    if (wildcardsBox->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, findReplaceText(0x9d84698e)));
    if (regexBox->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, findReplaceText(0xe2f4e5c4)));
    if (!isValidPattern()) {
        status.notifications.append(UserNotification(MessageType::Error, findReplaceText(0x08fc8d77)));
        status.acceptable = false;
    }
    if (findField->text().isEmpty())
        status.acceptable = false;
    return status;
}

void FindReplaceDialog::updateDialogButtons()
{
    okButton->setEnabled(inputAcceptable);
    cancelButton->setEnabled(mayClose);
    if (!findButton)
        return;
    for (QPushButton* button : {findButton, findAllButton, replaceButton, replaceAllButton})
        button->setEnabled(inputAcceptable);
    findButton->setDefault(_findMode);
    replaceButton->setDefault(!_findMode);
    replaceButton->setVisible(!_findMode);
    replaceAllButton->setVisible(!_findMode);
}

SearchQuery* FindReplaceDialog::query(QObject* parent) const
{
    QList<ModelDataType> columns;
    bool ok = false;
    int const column = columnsBox->currentData(Qt::UserRole).toInt(&ok);
    if (ok && column >= 0 && column < searchableColumns.size())
        columns.append(searchableColumns.at(column));

    SearchScope scope(model);
    if (currentScopeButton->isChecked()) {
        if (searchHandler && searchHandler->query)
            scope = searchHandler->query->scope;
        else
            scope.setScopeToEmpty();
    } else {
        if (selectedFilesButton->isChecked())
            scope.setScopeToSelectedFiles(mainWindowSelection(model), columns);
        else if (currentSelectionButton->isChecked())
            scope.setScopeToSelection(mainWindowSelection(model));
        else if (displayedFilesButton->isChecked())
            scope.setScopeToDisplayedFiles(columns);
        else
            scope.setScopeToAllFiles(columns);
        scope.position = -1;
        scope.refresh();
    }

    int op = 0;
    for (QRadioButton const* button : operatorButtons) {
        if (button->isChecked()) {
            op = button->property("comparisonOperator").toInt();
            break;
        }
    }
    auto const comparison = SearchQueryComparisonOperator(op);

    QString const typed = findField->text();
    SearchQuery* result = nullptr;
    if (StringUtil::isNumeric(typed) && isOrderingOperator(comparison)) {
        bool fits = false;
        qint64 const number = typed.trimmed().toLongLong(&fits, 10);
        if (fits)
            result = new SearchQuery(number, scope, comparison, parent);
    }
    if (!result) {
        Qt::CaseSensitivity const cs = caseSensitiveBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        QString pattern = typed;
        RegexUtil::PatternSyntax syntax = RegexUtil::FixedString;
        if (wildcardsBox->isChecked()) {
            syntax = RegexUtil::Wildcard;
        } else if (regexBox->isChecked()) {
            syntax = RegexUtil::RegularExpression;
        } else if (wholeWordBox->isEnabled() && wholeWordBox->isChecked()) {
            pattern = QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(typed));
            syntax = RegexUtil::RegularExpression;
        }
        result = new SearchQuery(RegexUtil::createRegex(pattern, cs, syntax, false), scope, comparison, parent);
    }
    // The ordering operators compare a text with what was typed, never with its escaped pattern.
    result->text = typed;
    result->wrapSearch = wrapBox->isChecked();
    if (!_findMode)
        result->setReplaceText(replaceField->text(), regexBox->isChecked());
    return result;
}

void FindReplaceDialog::updateApplicationSearchQuery()
{
    if (!searchHandler)
        return;
    SearchQuery* newQuery = query(nullptr);
    searchHandler->setQuery(newQuery);
}

void FindReplaceDialog::onFindClicked()
{
    updateApplicationSearchQuery();
    // The cells chosen now stay the scope, although finding moves the table's selection.
    if (selectedFilesButton->isChecked() || currentSelectionButton->isChecked())
        currentScopeButton->setChecked(true);
    updateGui();
    if (searchHandler)
        searchHandler->findPreviousOrNext(forwardButton->isChecked());
}

void FindReplaceDialog::onReplaceClicked()
{
    updateApplicationSearchQuery();
    if (selectedFilesButton->isChecked() || currentSelectionButton->isChecked())
        currentScopeButton->setChecked(true);
    updateGui();
    if (searchHandler)
        searchHandler->replacePreviousOrNext(forwardButton->isChecked());
}

void FindReplaceDialog::onFindAllClicked()
{
    updateApplicationSearchQuery();
    SearchQuery const* active = searchHandler ? searchHandler->query : nullptr;
    if (active)
        searchHandler->findAll();
    if (_resultsDock) {
        _resultsDock->show();
        _resultsDock->raise();
    }
    int const count = active && active->result ? active->result->entries.size() : 0;
    Logger::logInfo(CountedText::id(0xc5c24c24, count), {count, (active ? active->term() : QString())});
    reject();
}

void FindReplaceDialog::onReplaceAllClicked()
{
    updateApplicationSearchQuery();
    SearchQuery const* active = searchHandler ? searchHandler->query : nullptr;
    QString const searched = (active ? active->valueText() : QString());
    QString const replacement = active && active->replacing ? active->replacement : QString();
    int const count = searchHandler ? searchHandler->replaceAll() : 0;
    updateGui();
    Logger::logInfo(CountedText::id(0x0dcbcbcd, count), {count, searched, replacement});
    IUserPrompt::instance()->information(this, windowTitle(),
                                         UiString(CountedText::id(0x6bc3058a, count)).arg(count).arg(searched).arg(replacement).toString(true));
}
