#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

#include <QtCore/QStringList>

class QListWidget;
class QToolButton;

// The list of file suffixes under one key ("relatedFiles/suffix"), with add and remove buttons.
// Suffixes are kept without "*." or "."; one is listed once, whatever its letter case. An emptied
// list is stored as one empty entry, which readers skip, so that the defaults do not come back.
class FileSuffixSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    FileSuffixSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    // The suffix a user typed: trimmed, without leading '*' and '.'.
    static QString normalizedSuffix(QString const& text);
    // The suffixes stored under the key, normalised, without empty entries and repeats.
    static QStringList readSuffixes(QString const& key);

    // Appends a suffix as typed; false (nothing changed) for an empty or a listed one.
    bool addSuffix(QString const& text);

    QStringList suffixes;
    QListWidget* listWidget = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* removeButton = nullptr;

public slots:
    void updateGui();
    void onAddButtonClicked();
    void onRemoveButtonClicked();

private:
    void rebuildList();

    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int removeId = 0x176e1fa1;
    static constexpr unsigned int addFileSuffixId = 0x9885406b;
    static constexpr unsigned int fileSuffixLabelId = 0x74397014;
};
