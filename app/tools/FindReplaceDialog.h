#pragma once

#include "app/model/ModelDataType.h"
#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class ContentAssistLineEdit;
class ExtComboBox;
class IAudioFileModel;
class QAction;
class QActionGroup;
class QCheckBox;
class QDockWidget;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QRadioButton;
class SearchHandler;
class SearchQuery;

// The main window's one find and replace dialog. Modeless, built once and kept for the run; the
// find and replace commands set its mode and show it. From its controls it builds a search query
// (text or number, scope, options, comparison operator, columns, replacement), makes it the search
// handler's active query and lets the handler find, replace and select the matches; "find all"
// lists them in the main window's dock of search results.
class FindReplaceDialog : public CommonDialog
{
    Q_OBJECT

public:
    // The model of the main window's table (the proxy) and its search handler; neither owned.
    FindReplaceDialog(IAudioFileModel* model, SearchHandler* searchHandler, QWidget* parent,
                      Qt::WindowFlags flags = Qt::WindowFlags());

    CommonDialogPage::InputStatus inputStatus() const override;
    // A new query from the controls, owned by the parent.
    SearchQuery* query(QObject* parent) const;
    // Makes a new query the handler's active one.
    void updateApplicationSearchQuery();

    // The dock that shows the matches of a find-all (the main window's); not owned.
    void setResultsDock(QDockWidget* dock);

    // Lays the option groups out for a screen area of the given height, the window frame of the
    // given height included: in two columns when the dialog in its tallest form (replace mode,
    // two messages) fits, else scope, options and operators side by side in one row. Called by
    // setVisible with the screen the dialog opens on; call it only while the dialog is hidden.
    void fitToHeight(int availableHeight, int frameHeight = 0);
    // True while the option groups stand in one row.
    bool wideLayout() const { return _wideLayout; }

    // True: find only; false: find and replace. Set it, then call updateGui().
    void setFindMode(bool findMode);
    bool findMode() const { return _findMode; }

    IAudioFileModel* const model;
    SearchHandler* const searchHandler;
    // The columns offered in the columns box, rebuilt every time the dialog is shown.
    QList<ModelDataType> searchableColumns;

    // The dialog's controls: the mode actions, the find and replace fields, the scope, direction,
    // option and operator buttons, the columns box and the push buttons.
    struct Widgets
    {
        QAction* findAction = nullptr;
        QAction* replaceAction = nullptr;
        QActionGroup* modeGroup = nullptr;
        QGroupBox* findGroup = nullptr;
        ContentAssistLineEdit* findField = nullptr;
        QLabel* replaceLabel = nullptr;
        ContentAssistLineEdit* replaceField = nullptr;
        QRadioButton* allFilesButton = nullptr;
        QRadioButton* displayedFilesButton = nullptr;
        QRadioButton* selectedFilesButton = nullptr;
        QRadioButton* currentSelectionButton = nullptr;
        QRadioButton* currentScopeButton = nullptr;
        QRadioButton* forwardButton = nullptr;
        QRadioButton* backwardButton = nullptr;
        QCheckBox* caseSensitiveBox = nullptr;
        QCheckBox* wholeWordBox = nullptr;
        QCheckBox* wildcardsBox = nullptr;
        QCheckBox* regexBox = nullptr;
        QCheckBox* wrapBox = nullptr;
        // In operator order 0 to 8; each carries its number in the property "comparisonOperator".
        QList<QRadioButton*> operatorButtons;
        ExtComboBox* columnsBox = nullptr;
        QPushButton* findButton = nullptr;
        QPushButton* findAllButton = nullptr;
        QPushButton* replaceButton = nullptr;
        QPushButton* replaceAllButton = nullptr;
    };
    Widgets const& widgets() const { return _widgets; }

public slots:
    void onModeToggled();
    void onFindClicked();
    void onFindAllClicked();
    void onReplaceClicked();
    void onReplaceAllClicked();
    void updateDialogButtons() override;
    void updateGui();
    void setVisible(bool visible) override;

private:
    // The embedded main window that holds the groups, and its tool bar of the two modes.
    QMainWindow* createFrame();
    void createModeToolBar(QMainWindow* frame);
    // The groups of the find and replace fields, of the scope, direction and options, and of the
    // comparison operators and columns, children of the frame's central widget.
    void createFindGroup(QWidget* central);
    void createSearchGroups(QWidget* central);
    void createOperatorAndColumnGroups(QWidget* central);
    // The find and replace buttons beside the close button, which takes the place of OK.
    void createCommandButtons();
    void connectControls();

    // Whether the text is a valid expression in the syntax of the checked options (always for
    // fixed text).
    bool isValidPattern() const;

    // Puts the option groups into the grid: two columns, or scope, options and operators in one row.
    void arrangeGroups(bool wide);

    bool _findMode = true;
    bool _wideLayout = false;
    QGridLayout* _groupGrid = nullptr;
    QGroupBox* _scopeGroup = nullptr;
    QGroupBox* _directionGroup = nullptr;
    QGroupBox* _optionsGroup = nullptr;
    QGroupBox* _operatorGroup = nullptr;
    QGroupBox* _columnsGroup = nullptr;
    QPointer<QDockWidget> _resultsDock;
    Widgets _widgets;

    static constexpr unsigned int findId = 0xbdbcf250;
    static constexpr unsigned int replaceId = 0x03f5cb4e;
    static constexpr unsigned int allFilesId = 0x72c1f083;
    static constexpr unsigned int displayedFilesId = 0x93ed48a0;
    static constexpr unsigned int selectedFilesId = 0xce9ed28c;
    static constexpr unsigned int currentSelectionId = 0x12202630;
    static constexpr unsigned int currentSearchScopeId = 0x49684c4f;
    static constexpr unsigned int scopeId = 0x33e88133;
    static constexpr unsigned int forwardId = 0x3622a17b;
    static constexpr unsigned int backwardId = 0x50f21ae1;
    static constexpr unsigned int directionId = 0xba965a79;
    static constexpr unsigned int caseSensitiveId = 0xdea62173;
    static constexpr unsigned int wholeWordId = 0xc7bd02f3;
    static constexpr unsigned int enableWildcardsId = 0xc538f45d;
    static constexpr unsigned int enableRegularExpressionsId = 0xb1d6cdc2;
    static constexpr unsigned int wrapSearchId = 0x1ac0e22c;
    static constexpr unsigned int optionsId = 0x7f1a489a;
    static constexpr unsigned int comparisonOperatorId = 0xa04e698d;
    static constexpr unsigned int columnsId = 0xddef22b9;
    static constexpr unsigned int findAllId = 0x7bc1fdc1;
    static constexpr unsigned int replaceAllId = 0x17d093f0;
    static constexpr unsigned int closeId = 0x308f19fb;
    static constexpr unsigned int invalidRegExpId = 0x08fc8d77;
    static constexpr unsigned int inputHelpHintId = 0xe2f4e5c4;
    static constexpr unsigned int allColumnsId = 0x20dc207c;
    static constexpr unsigned int wildcardsHintId = 0x9d84698e;
    static constexpr unsigned int foundMatchesId = 0xc5c24c24;
    static constexpr unsigned int replacedMatchesId = 0x0dcbcbcd;
    static constexpr unsigned int replacedMatchesNoticeId = 0x6bc3058a;
};
