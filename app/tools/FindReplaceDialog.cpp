/*
 * Turns what the user sets in a form of controls into a search query and passes it to the search
 * handler, which does the finding and replacing. The constructor builds the controls group by
 * group into one shared struct and lays them out in a grid that can switch between two
 * arrangements. After that, updateGui brings the controls in line with the mode, the table's
 * selection and the handler's current query, and it has to run after any change to these. Each
 * command slot first installs a fresh query and then calls the handler, so a search works with the
 * controls as they stand at the click.
 */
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

// Takes the live selection from the main window's services; without a services instance it falls
// back to a selection built from the model alone. updateGui and query both ask here, so the
// enabled scope buttons and the scope built from them rest on the same source.
AudioFileSelection mainWindowSelection(IAudioFileModel* model)
{
    IMainWindowServices const* services = IMainWindowServices::instance();
    return services ? services->currentSelection() : AudioFileSelection(model);
}

// A group box with a top-aligned column of the widgets.
QGroupBox* columnGroup(unsigned int title, QList<QWidget*> const& widgets, QWidget* parent)
{
    // The callers create their buttons without a parent. Adding them to this layout makes them
    // children of the group box, which then owns them. It also makes the radio buttons of one box
    // exclude each other without affecting those of another box.
    auto* group = new QGroupBox(findReplaceText(title), parent);
    auto* layout = new QVBoxLayout(group);
    layout->setAlignment(Qt::AlignTop);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

} // namespace

// The order of the steps matters: createFrame makes the grid and the central widget, arrangeGroups
// needs every group to exist, and connectControls needs every button.
FindReplaceDialog::FindReplaceDialog(IAudioFileModel* fileModel, SearchHandler* handler, QWidget* parent,
                                     Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , model(fileModel)
    , searchHandler(handler)
{
    QMainWindow* frame = createFrame();
    createModeToolBar(frame);
    QWidget* central = frame->centralWidget();
    createFindGroup(central);
    createSearchGroups(central);
    createOperatorAndColumnGroups(central);
    arrangeGroups(false);
    createCommandButtons();
    connectControls();
}

QMainWindow* FindReplaceDialog::createFrame()
{
    // A plain embedded main window; the dialog keeps the size its contents ask for.
    auto* frame = new QMainWindow(nullptr, Qt::WindowFlags());
    frame->setContextMenuPolicy(Qt::NoContextMenu);
    setDialogWidget(frame);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setContentsMargins(LayoutUtil::defaultMargins());
    // With a fixed-size constraint the dialog follows its size hint, so it grows or shrinks by
    // itself when the replace row or a message comes and goes, and the user cannot resize it.
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* central = new QWidget(frame);
    _groupGrid = new QGridLayout(central);
    frame->setCentralWidget(central);
    return frame;
}

void FindReplaceDialog::createModeToolBar(QMainWindow* frame)
{
    auto* toolBar = new QToolBar(frame);
    toolBar->setIconSize(IconProvider::defaultIconSize());
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMinimumWidth(400);
    frame->addToolBar(toolBar);
    _widgets.modeGroup = new QActionGroup(this);
    _widgets.modeGroup->setExclusive(true);
    // The triggered signal comes from the user's choice, not from setChecked. setFindMode can
    // therefore check an action without running onModeToggled.
    connect(_widgets.modeGroup, &QActionGroup::triggered, this, &FindReplaceDialog::onModeToggled);
    _widgets.findAction = new QAction(IconProvider::icon("find"), findReplaceText(findId), this);
    _widgets.findAction->setCheckable(true);
    // Matches the initial value of _findMode, which is true.
    _widgets.findAction->setChecked(true);
    _widgets.replaceAction = new QAction(IconProvider::icon("replace"), findReplaceText(replaceId), this);
    _widgets.replaceAction->setCheckable(true);
    for (QAction* action : {_widgets.findAction, _widgets.replaceAction}) {
        toolBar->addAction(action);
        _widgets.modeGroup->addAction(action);
    }
}

void FindReplaceDialog::createFindGroup(QWidget* central)
{
    _widgets.findGroup = new QGroupBox(findReplaceText(findId), central);
    auto* fields = new QGridLayout(_widgets.findGroup);
    _widgets.findField = new ContentAssistLineEdit(_widgets.findGroup);
    _widgets.replaceLabel = new QLabel(findReplaceText(replaceId), _widgets.findGroup);
    _widgets.replaceField = new ContentAssistLineEdit(_widgets.findGroup);
    fields->addWidget(new QLabel(findReplaceText(findId), _widgets.findGroup), 0, 0);
    fields->addWidget(_widgets.findField, 0, 1);
    fields->addWidget(_widgets.replaceLabel, 1, 0);
    fields->addWidget(_widgets.replaceField, 1, 1);
}

void FindReplaceDialog::createSearchGroups(QWidget* central)
{
    _widgets.allFilesButton = new QRadioButton(findReplaceText(allFilesId));
    // The default scope, and also the one updateGui falls back to when the checked scope is no
    // longer available.
    _widgets.allFilesButton->setChecked(true);
    _widgets.displayedFilesButton = new QRadioButton(findReplaceText(displayedFilesId));
    _widgets.selectedFilesButton = new QRadioButton(findReplaceText(selectedFilesId));
    _widgets.currentSelectionButton = new QRadioButton(findReplaceText(currentSelectionId));
    _widgets.currentScopeButton = new QRadioButton(findReplaceText(currentSearchScopeId));
    _scopeGroup = columnGroup(scopeId,
                              {_widgets.allFilesButton, _widgets.displayedFilesButton, _widgets.selectedFilesButton, _widgets.currentSelectionButton,
                               _widgets.currentScopeButton},
                              central);

    _widgets.forwardButton = new QRadioButton(findReplaceText(forwardId));
    _widgets.forwardButton->setChecked(true);
    _widgets.backwardButton = new QRadioButton(findReplaceText(backwardId));
    _directionGroup = columnGroup(directionId, {_widgets.forwardButton, _widgets.backwardButton}, central);

    _widgets.caseSensitiveBox = new QCheckBox(findReplaceText(caseSensitiveId));
    _widgets.wholeWordBox = new QCheckBox(findReplaceText(wholeWordId));
    _widgets.wildcardsBox = new QCheckBox(findReplaceText(enableWildcardsId));
    _widgets.regexBox = new QCheckBox(findReplaceText(enableRegularExpressionsId));
    _widgets.wrapBox = new QCheckBox(findReplaceText(wrapSearchId));
    _widgets.wrapBox->setChecked(true);
    _optionsGroup =
        columnGroup(optionsId, {_widgets.caseSensitiveBox, _widgets.wholeWordBox, _widgets.wildcardsBox, _widgets.regexBox, _widgets.wrapBox}, central);
}

void FindReplaceDialog::createOperatorAndColumnGroups(QWidget* central)
{
    _operatorGroup = new QGroupBox(findReplaceText(comparisonOperatorId), central);
    auto* operators = new QGridLayout(_operatorGroup);
    operators->setHorizontalSpacing(20);
    for (SearchQueryComparisonOperator op : allSearchQueryComparisonOperators()) {
        int const i = int(op);
        auto* button = new QRadioButton(toUiString(op).toString(true), _operatorGroup);
        // The number travels with the button, so updateGui and query can read the operator back
        // without relying on the button's position in the list.
        button->setProperty("comparisonOperator", i);
        // Fills columns of five rows from top to bottom: operator 3 goes to row 3, column 0, and
        // operator 7 to row 2, column 1.
        operators->addWidget(button, i % 5, i / 5);
        _widgets.operatorButtons.append(button);
    }
    // One operator has to be checked from the start. The first button is also the fallback in
    // updateGui, and its number should agree with the 0 that query assumes when no button is
    // checked.
    _widgets.operatorButtons.first()->setChecked(true);

    _columnsGroup = new QGroupBox(findReplaceText(columnsId), central);
    auto* columnsLayout = new QVBoxLayout(_columnsGroup);
    _widgets.columnsBox = new ExtComboBox(_columnsGroup);
    columnsLayout->addWidget(_widgets.columnsBox);
    columnsLayout->addStretch();
}

void FindReplaceDialog::createCommandButtons()
{
    auto* commands = new QGridLayout();
    buttonLayout->insertLayout(1, commands);
    _widgets.findButton = new QPushButton(findReplaceText(findId));
    _widgets.findAllButton = new QPushButton(findReplaceText(findAllId));
    _widgets.replaceButton = new QPushButton(findReplaceText(replaceId));
    _widgets.replaceAllButton = new QPushButton(findReplaceText(replaceAllId));
    commands->addWidget(_widgets.findButton, 0, 0);
    commands->addWidget(_widgets.findAllButton, 0, 1);
    commands->addWidget(_widgets.replaceButton, 1, 0);
    commands->addWidget(_widgets.replaceAllButton, 1, 1);
    // The base dialog's cancel button is reused as the close button: it leaves its old layout and
    // moves to the grid below the find and replace buttons.
    buttonLayout->removeWidget(cancelButton);
    commands->addWidget(cancelButton, 2, 1);
    cancelButton->setText(findReplaceText(closeId));
    // OK stays alive but hidden, because updateDialogButtons still sets its state. It gives up the
    // default role, which goes to the find or the replace button depending on the mode.
    okButton->hide();
    okButton->setDefault(false);
}

void FindReplaceDialog::connectControls()
{
    // Every edit can change whether the pattern is valid or empty, so the state is worked out
    // again on each change of the text.
    connect(_widgets.findField, &QLineEdit::textChanged, this, &FindReplaceDialog::updateGui);
    // The clicked signal is sent for user actions and not for setChecked, so the corrections
    // updateGui makes to these buttons do not call it again. Controls left unconnected here, such
    // as case sensitivity, direction and wrap, influence no other control and are simply read when
    // a query is built.
    for (QRadioButton* button :
         {_widgets.allFilesButton, _widgets.displayedFilesButton, _widgets.selectedFilesButton, _widgets.currentSelectionButton, _widgets.currentScopeButton})
        connect(button, &QRadioButton::clicked, this, &FindReplaceDialog::updateGui);
    connect(_widgets.wildcardsBox, &QCheckBox::clicked, this, &FindReplaceDialog::updateGui);
    connect(_widgets.regexBox, &QCheckBox::clicked, this, &FindReplaceDialog::updateGui);
    connect(_widgets.findButton, &QPushButton::clicked, this, &FindReplaceDialog::onFindClicked);
    connect(_widgets.findAllButton, &QPushButton::clicked, this, &FindReplaceDialog::onFindAllClicked);
    connect(_widgets.replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::onReplaceClicked);
    connect(_widgets.replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::onReplaceAllClicked);
}

void FindReplaceDialog::setResultsDock(QDockWidget* dock)
{
    // Held in a QPointer, which becomes null if the dock is destroyed first; onFindAllClicked
    // tests it before use.
    _resultsDock = dock;
}

void FindReplaceDialog::arrangeGroups(bool wide)
{
    _wideLayout = wide;
    // Taking the groups out first lets this run any number of times. On the first call, from the
    // constructor, none of them is in the grid yet and the removal does nothing.
    for (QWidget* group :
         QList<QWidget*>{_widgets.findGroup, _scopeGroup, _directionGroup, _optionsGroup, _operatorGroup, _columnsGroup})
        _groupGrid->removeWidget(group);
    if (wide) {
        // Scope, options and operators have five rows each and share one row; direction and
        // columns, both short, the row below.
        _groupGrid->addWidget(_widgets.findGroup, 0, 0, 1, 3);
        _groupGrid->addWidget(_scopeGroup, 1, 0);
        _groupGrid->addWidget(_optionsGroup, 1, 1);
        _groupGrid->addWidget(_operatorGroup, 1, 2);
        _groupGrid->addWidget(_directionGroup, 2, 0);
        _groupGrid->addWidget(_columnsGroup, 2, 1, 1, 2);
    } else {
        _groupGrid->addWidget(_widgets.findGroup, 0, 0, 1, 2);
        _groupGrid->addWidget(_scopeGroup, 1, 0);
        _groupGrid->addWidget(_directionGroup, 1, 1);
        _groupGrid->addWidget(_optionsGroup, 2, 0);
        _groupGrid->addWidget(_operatorGroup, 2, 1);
        _groupGrid->addWidget(_columnsGroup, 3, 0, 1, 2);
    }
}

// Measures the two-column form at its tallest and switches to the wide one if that is too high. It
// changes the mode and the visible controls while measuring, which is why it must run while the
// dialog is hidden.
void FindReplaceDialog::fitToHeight(int availableHeight, int frameHeight)
{
    // Applies the style and fonts first, since the size hints depend on them.
    ensurePolished();
    arrangeGroups(false);
    // The tallest form: the replace row and buttons shown, an error and a hint below the groups;
    // updateGui then puts the controls back as the mode and the input want them.
    bool const findMode = _findMode;
    // Sets the field directly and leaves the mode actions alone. updateDialogButtons reads it and
    // shows the two replace buttons, so they count in the height.
    _findMode = false;
    _widgets.replaceLabel->setVisible(true);
    _widgets.replaceField->setVisible(true);
    updateDialogButtons();
    setUserNotifications({UserNotification(MessageType::Error, findReplaceText(invalidRegExpId)),
                          UserNotification(MessageType::Info, findReplaceText(inputHelpHintId))});
    // Size hints cached before the dialog was first shown are stale.
    LayoutUtil::forceUpdate(this);
    // With a hint of 700 and a frame of 38 the dialog needs 738: a screen area of 738 keeps the
    // two columns, one of 737 gets the wide form.
    int const tallest = sizeHint().height() + frameHeight;
    // The real mode must be back before updateGui reads it below.
    _findMode = findMode;
    if (tallest > availableHeight)
        arrangeGroups(true);
    updateGui();
}

// Checking one action unchecks the other through their exclusive group, but it does not trigger
// onModeToggled. Title, replace row and buttons therefore keep their old state until updateGui
// runs, which showing the dialog also does.
void FindReplaceDialog::setFindMode(bool findMode)
{
    _findMode = findMode;
    (findMode ? _widgets.findAction : _widgets.replaceAction)->setChecked(true);
}

void FindReplaceDialog::onModeToggled()
{
    // The exclusive group has already settled which action is checked, so the mode is read from
    // the actions and not from the signal's argument.
    if (_widgets.findAction->isChecked())
        _findMode = true;
    else if (_widgets.replaceAction->isChecked())
        _findMode = false;
    updateGui();
}

// Works from the top down: mode, scope, pattern syntax, operators, columns. Later steps read what
// earlier ones may have corrected, so their order must be kept.
void FindReplaceDialog::updateGui()
{
    QAction const* modeAction = _findMode ? _widgets.findAction : _widgets.replaceAction;
    setWindowTitle(modeAction->text());
    setWindowIcon(modeAction->icon());
    _widgets.findGroup->setTitle(findReplaceText(_findMode ? findId : replaceId));

    _widgets.replaceLabel->setVisible(!_findMode);
    _widgets.replaceField->setVisible(!_findMode);

    bool const hasSelection = !mainWindowSelection(model).isEmpty();
    bool const hasQuery = searchHandler && searchHandler->query;
    _widgets.selectedFilesButton->setEnabled(hasSelection);
    _widgets.currentSelectionButton->setEnabled(hasSelection);
    _widgets.currentScopeButton->setEnabled(hasQuery);
    // Disabling a radio button does not uncheck it. If the selection became empty or the query
    // went away while such a scope was checked, the check moves to all files, so that query does
    // not build a scope that is no longer offered.
    for (QRadioButton* button : {_widgets.selectedFilesButton, _widgets.currentSelectionButton, _widgets.currentScopeButton}) {
        if (button->isChecked() && !button->isEnabled())
            _widgets.allFilesButton->setChecked(true);
    }

    // The two pattern syntaxes exclude each other: the box just clicked wins.
    if (_widgets.wildcardsBox->isChecked() && _widgets.regexBox->isChecked()) {
        // For a direct call, or a signal from any control but the regular-expression box, the
        // wildcards box keeps its check.
        if (sender() == _widgets.regexBox)
            _widgets.wildcardsBox->setChecked(false);
        else
            _widgets.regexBox->setChecked(false);
    }
    // A regular expression gets its input help in the find field; the help goes with the box.
    if (_widgets.regexBox->isChecked() && !_widgets.findField->contentAssistPopup())
        _widgets.findField->setContentAssistPopup(new RegExpPopup);
    else if (!_widgets.regexBox->isChecked() && _widgets.findField->contentAssistPopup())
        _widgets.findField->setContentAssistPopup(nullptr);
    bool const plainText = !_widgets.wildcardsBox->isChecked() && !_widgets.regexBox->isChecked();
    // The box is disabled but may stay checked, so that the choice returns with plain text. query
    // therefore tests both its enabled and its checked state.
    _widgets.wholeWordBox->setEnabled(plainText);
    bool operatorLost = false;
    for (QRadioButton* button : qAsConst(_widgets.operatorButtons)) {
        if (!isOrderingOperator(SearchQueryComparisonOperator(button->property("comparisonOperator").toInt())))
            continue;
        button->setEnabled(plainText);
        // Only records that the checked operator has just been disabled; the check moves to the
        // first button once the loop has gone through them all.
        operatorLost = operatorLost || (button->isChecked() && !plainText);
    }
    if (operatorLost)
        _widgets.operatorButtons.first()->setChecked(true);

    // Must follow the scope fallback above, which may just have moved the check to all files. For
    // the current selection and the current scope, query ignores the chosen column, so the box has
    // no effect there.
    _widgets.columnsBox->setEnabled(!_widgets.currentSelectionButton->isChecked() && !_widgets.currentScopeButton->isChecked());
    // Comes last, so that the dialog's own update sees the settled controls.
    updateDialogGui();
}

// When showing, everything is prepared before the base class makes the dialog visible: columns,
// layout, control states and focus. When hiding, only the base call runs.
void FindReplaceDialog::setVisible(bool visible)
{
    if (visible) {
        // The list and the box are rebuilt together because each box entry stores an index into
        // this list. Without a model the list stays empty and the box offers just the entry for
        // all columns.
        searchableColumns.clear();
        for (ModelDataType const& type : model ? model->columns() : QList<ModelDataType>()) {
            if (type.isTagItem()) {
                // An unknown tag type yields a null prototype. It is left out, as are tag items
                // without a text form, which a text search could not match.
                TagItem const* prototype = TagItem::_prototypes.value(TagItemType(type.type));
                if (!prototype || !prototype->hasStringRepresentation())
                    continue;
            } else if (!type.isValid()) {
                continue;
            }
            searchableColumns.append(type);
        }
        _widgets.columnsBox->clear();
        // The value -1 is no valid index, so query adds no column for this entry.
        _widgets.columnsBox->addItem(findReplaceText(allColumnsId), -1);
        for (int i = 0; i < searchableColumns.size(); ++i)
            _widgets.columnsBox->addItem(QIcon(), toUiString(searchableColumns.at(i)).toString(true), i);
        // An already visible dialog keeps its arrangement, as measuring would disturb the controls
        // on screen.
        if (!isVisible()) {
            // Before the dialog has a native window of its own, the parent tells which screen it
            // will open on; without a parent the primary screen is used.
            QWidget const* shown = windowHandle() ? this : parentWidget();
            QScreen const* screen = shown ? shown->screen() : QGuiApplication::primaryScreen();
            // The frame the window manager puts around this dialog, or else around its parent's window.
            QWindow const* framed = windowHandle() ? windowHandle()
                                                   : (parentWidget() ? parentWidget()->window()->windowHandle() : nullptr);
            // Only the top and bottom margins count towards the height, for example 30 + 8 = 38.
            // With no window to ask, the frame counts as 0.
            QMargins const frame = framed ? framed->frameMargins() : QMargins();
            if (screen)
                fitToHeight(screen->availableGeometry().height(), frame.top() + frame.bottom());
        }
        // Needed even though fitToHeight ends with the same call, because that step is skipped for
        // a visible dialog or when there is no screen.
        updateGui();
        _widgets.findField->setFocus(Qt::OtherFocusReason);
    }
    CommonDialog::setVisible(visible);
}

bool FindReplaceDialog::isValidPattern() const
{
    // Only validity is asked for, so the case option is left out here. The text "(" is rejected as
    // a regular expression but accepted as fixed text.
    if (_widgets.regexBox->isChecked())
        return RegexUtil::createRegex(_widgets.findField->text(), Qt::CaseSensitive, RegexUtil::RegularExpression, false)
            .isValid();
    // A wildcard becomes an expression too, and "[a" is none.
    if (_widgets.wildcardsBox->isChecked())
        return RegexUtil::createRegex(_widgets.findField->text(), Qt::CaseSensitive, RegexUtil::Wildcard, false).isValid();
    return true;
}

CommonDialogPage::InputStatus FindReplaceDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    // Without the find field there is no input to judge yet, so the default status is returned.
    if (!_widgets.findField)
        return status;
    if (_widgets.wildcardsBox->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, findReplaceText(wildcardsHintId)));
    if (_widgets.regexBox->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, findReplaceText(inputHelpHintId)));
    if (!isValidPattern()) {
        status.notifications.append(UserNotification(MessageType::Error, findReplaceText(invalidRegExpId)));
        status.acceptable = false;
    }
    // Empty text blocks the commands without an error message, since an empty field is the normal
    // starting state.
    if (_widgets.findField->text().isEmpty())
        status.acceptable = false;
    return status;
}

void FindReplaceDialog::updateDialogButtons()
{
    okButton->setEnabled(inputAcceptable);
    cancelButton->setEnabled(mayClose);
    // The four command buttons are made together near the end of the constructor; until then there
    // is nothing more to update.
    if (!_widgets.findButton)
        return;
    for (QPushButton* button : {_widgets.findButton, _widgets.findAllButton, _widgets.replaceButton, _widgets.replaceAllButton})
        button->setEnabled(inputAcceptable);
    // The default button is the one the Return key presses: find in find mode, replace in replace
    // mode.
    _widgets.findButton->setDefault(_findMode);
    _widgets.replaceButton->setDefault(!_findMode);
    _widgets.replaceButton->setVisible(!_findMode);
    _widgets.replaceAllButton->setVisible(!_findMode);
}

// Builds the query in three steps: the scope, then the value as a number or an expression, then
// the options common to both. With a null parent the caller has to see to the ownership.
SearchQuery* FindReplaceDialog::query(QObject* parent) const
{
    QList<ModelDataType> columns;
    bool ok = false;
    int const column = _widgets.columnsBox->currentData(Qt::UserRole).toInt(&ok);
    // The list stays empty for the entry with -1 and for missing or outdated data. With three
    // columns, the value 2 picks the last one.
    if (ok && column >= 0 && column < searchableColumns.size())
        columns.append(searchableColumns.at(column));

    SearchScope scope(model);
    if (_widgets.currentScopeButton->isChecked()) {
        // Carries on with the active query's scope as it is, without resetting its position or
        // refreshing it as the other choices do below. This is what lets repeated finds keep
        // working on the cells chosen at first.
        if (searchHandler && searchHandler->query)
            scope = searchHandler->query->scope;
        else
            scope.setScopeToEmpty();
    } else {
        if (_widgets.selectedFilesButton->isChecked())
            scope.setScopeToSelectedFiles(mainWindowSelection(model), columns);
        else if (_widgets.currentSelectionButton->isChecked())
            scope.setScopeToSelection(mainWindowSelection(model));
        else if (_widgets.displayedFilesButton->isChecked())
            scope.setScopeToDisplayedFiles(columns);
        else
            scope.setScopeToAllFiles(columns);
        scope.position = -1;
        scope.refresh();
    }

    int op = 0;
    for (QRadioButton const* button : _widgets.operatorButtons) {
        if (button->isChecked()) {
            op = button->property("comparisonOperator").toInt();
            break;
        }
    }
    auto const comparison = SearchQueryComparisonOperator(op);

    QString const typed = _widgets.findField->text();
    SearchQuery* result = nullptr;
    // A number is compared as a number only with an ordering operator. "42" then becomes the value
    // 42, while 99999999999999999999 does not fit into 64 bits, leaves fits false and is handled
    // as text below.
    if (StringUtil::isNumeric(typed) && isOrderingOperator(comparison)) {
        bool fits = false;
        qint64 const number = typed.trimmed().toLongLong(&fits, 10);
        if (fits)
            result = new SearchQuery(number, scope, comparison, parent);
    }
    if (!result) {
        Qt::CaseSensitivity const cs = _widgets.caseSensitiveBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        QString pattern = typed;
        // Fixed text is the default. Whole word has no syntax of its own and is turned into a
        // regular expression.
        RegexUtil::PatternSyntax syntax = RegexUtil::FixedString;
        if (_widgets.wildcardsBox->isChecked()) {
            syntax = RegexUtil::Wildcard;
        } else if (_widgets.regexBox->isChecked()) {
            syntax = RegexUtil::RegularExpression;
        } else if (_widgets.wholeWordBox->isEnabled() && _widgets.wholeWordBox->isChecked()) {
            // Escaping keeps the typed characters literal between the word boundaries: "a.b"
            // becomes "\ba\.b\b", which finds "a.b" but not "axb".
            pattern = QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(typed));
            syntax = RegexUtil::RegularExpression;
        }
        result = new SearchQuery(RegexUtil::createRegex(pattern, cs, syntax, false), scope, comparison, parent);
    }
    // The ordering operators compare a text with what was typed, never with its escaped pattern.
    result->text = typed;
    result->wrapSearch = _widgets.wrapBox->isChecked();
    // In find mode the text left in the hidden replace field is ignored and the query gets no
    // replacement.
    if (!_findMode)
        result->setReplaceText(_widgets.replaceField->text(), _widgets.regexBox->isChecked());
    return result;
}

void FindReplaceDialog::updateApplicationSearchQuery()
{
    if (!searchHandler)
        return;
    // The new query is built while the handler still has the old one, because its scope may be
    // taken over from there. It is created without a parent and then handed to the handler.
    SearchQuery* newQuery = query(nullptr);
    searchHandler->setQuery(newQuery);
}

void FindReplaceDialog::onFindClicked()
{
    updateApplicationSearchQuery();
    // The cells chosen now stay the scope, although finding moves the table's selection.
    if (_widgets.selectedFilesButton->isChecked() || _widgets.currentSelectionButton->isChecked())
        _widgets.currentScopeButton->setChecked(true);
    // The handler has a query now, so the current scope button becomes enabled and can keep its
    // check. Without a handler the check goes back to all files.
    updateGui();
    if (searchHandler)
        searchHandler->findPreviousOrNext(_widgets.forwardButton->isChecked());
}

// Follows the same steps as onFindClicked, including the switch to the current scope, so that each
// further click continues in the cells first chosen. A change to one of the two slots usually
// belongs in the other as well.
void FindReplaceDialog::onReplaceClicked()
{
    updateApplicationSearchQuery();
    if (_widgets.selectedFilesButton->isChecked() || _widgets.currentSelectionButton->isChecked())
        _widgets.currentScopeButton->setChecked(true);
    updateGui();
    if (searchHandler)
        searchHandler->replacePreviousOrNext(_widgets.forwardButton->isChecked());
}

void FindReplaceDialog::onFindAllClicked()
{
    updateApplicationSearchQuery();
    // Read after the update, so this is the query just built, or null without a handler.
    SearchQuery const* active = searchHandler ? searchHandler->query : nullptr;
    if (active)
        searchHandler->findAll();
    if (_resultsDock) {
        _resultsDock->show();
        _resultsDock->raise();
    }
    // A query without a result counts as 0 matches, so the message is logged in any case.
    int const count = active && active->result ? active->result->entries.size() : 0;
    Logger::logInfo(CountedText::id(foundMatchesId, count), {count, (active ? active->term() : QString())});
    // Closes the dialog, leaving the results dock in view. No updateGui is needed, since showing
    // the dialog again refreshes the controls.
    reject();
}

void FindReplaceDialog::onReplaceAllClicked()
{
    updateApplicationSearchQuery();
    SearchQuery const* active = searchHandler ? searchHandler->query : nullptr;
    // Both texts are copied before the replacing starts, so the messages below do not depend on
    // the state of the query afterwards.
    QString const searched = (active ? active->valueText() : QString());
    QString const replacement = active && active->replacing ? active->replacement : QString();
    int const count = searchHandler ? searchHandler->replaceAll() : 0;
    // Unlike find all, this leaves the dialog open, so its controls must catch up with the new
    // query and selection before the notice appears.
    updateGui();
    Logger::logInfo(CountedText::id(replacedMatchesId, count), {count, searched, replacement});
    IUserPrompt::instance()->information(this, windowTitle(),
                                         UiString(CountedText::id(replacedMatchesNoticeId, count)).arg(count).arg(searched).arg(replacement).toString(true));
}
