#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

// The editor of one settings key: loads the key's value on readSetting() and stores the edited
// value on writeSetting(). The page that owns it decides when.
class SettingEditorWidget : public QWidget
{
    Q_OBJECT

public:
    SettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    virtual void readSetting() = 0;
    virtual void writeSetting() const = 0;

    QString const& key() const { return _key; }

signals:
    // The user changed the value.
    void valueChanged();
    // The editor asks its dialog to show the page with that identifier.
    void pageIdLinkActivated(QString const& identifier);

private:
    QString const _key;
};
