#pragma once

#include "facetkit/dialogs/CommonDialogLayoutPage.h"

#include <QtCore/QList>

class SettingEditorWidget;

// A page of setting editors, made and read from the settings on its first show. It never writes
// the settings: its dialog calls writeSetting() of the editors of every loaded page on acceptance,
// so a page never opened is neither read nor written.
class CommonDialogSettingsPage : public CommonDialogLayoutPage
{
    Q_OBJECT

public:
    explicit CommonDialogSettingsPage(QString const& keyPrefix, QWidget* parent = nullptr);

    bool isLoaded() const override;
    void load() override;
    // Creates the editors, each passed to addSettingWidget.
    virtual void createSettingWidgets() = 0;

    // Adds an editor as a block; only while the page is loaded (from createSettingWidgets).
    void addSettingWidget(SettingEditorWidget* editor, QString const& title, QString const& description);
    // writeSetting() of every editor.
    void writeSettings() const;

    bool loaded = false;
    QString const keyPrefix;
    QList<SettingEditorWidget*> settingEditors;
};
