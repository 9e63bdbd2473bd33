/*
 * Declares a command tree whose actions are reached through static functions, so a command can be
 * used without holding the tree, while the slots that carry it out belong to the instance. The
 * commands take effect once a tree has been constructed, since the constructor makes the
 * connections.
 */
#pragma once

#include "app/shell/common/ActionTree.h"

class QAction;
class QDockWidget;

// The command tree "view": a checked command per dock, and the user-interface settings.
class ViewActions : public ActionTree
{
    Q_OBJECT

public:
    explicit ViewActions(QObject* parent);
    ~ViewActions() override;

    void updateActions() override;

    static QAction* showTagEditorDockAction();
    static QAction* showDisplayFilterDockAction();
    static QAction* showArtworkDockAction();
    static QAction* showFindReplaceDockAction();
    static QAction* showLoggingDockAction();
    static QAction* changeLanguageAction();
    static QAction* changeColumnsAction();
    static QAction* changeColorsAction();

public slots:
    void onShowTagEditorDock();
    void onShowDisplayFilterDock();
    void onShowArtworkDock();
    void onShowFindReplaceDock();
    void onShowLoggingDock();
    void onChangeLanguage();
    void onChangeColumns();
    void onChangeColors();

private:
    // Ids of the texts for the tree, its two groups and four of the docks; the artwork dock and
    // the settings commands take theirs elsewhere.
    static constexpr unsigned int viewId = 0xe2645a9b;
    static constexpr unsigned int dockWindowsId = 0xfa0bfea3;
    static constexpr unsigned int userInterfaceSettingsId = 0x8fbcd59e;
    static constexpr unsigned int tagEditorId = 0xeb403899;
    static constexpr unsigned int fileBrowserId = 0x1bbcbdf3;
    static constexpr unsigned int searchResultsId = 0xc5efc87b;
    static constexpr unsigned int programLogId = 0x8c88e8d5;
};
