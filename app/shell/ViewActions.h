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
};
