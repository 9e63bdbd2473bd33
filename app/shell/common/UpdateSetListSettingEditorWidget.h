#pragma once

#include "app/model/UpdateSet.h"
#include "facetkit/widgets/SettingEditorWidget.h"

#include <QtCore/QList>

class QListWidget;
class QToolButton;

// The user's named update sets in the list "updateSets/updateSet", edited on copies: additions,
// changes and removals reach the settings and the process-wide set map only on writeSetting(),
// which gives new sets the next ids.
class UpdateSetListSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    // The key is not used: the list has its fixed keys.
    explicit UpdateSetListSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    // Mutable: writing gives new sets their ids.
    mutable QList<UpdateSet> sets;
    mutable QList<UpdateSet> removedSets;
    QListWidget* listWidget = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* removeButton = nullptr;

public slots:
    void updateGui();
    void onAddButtonClicked();
    void onEditButtonClicked();
    void onRemoveButtonClicked();

private:
    static constexpr unsigned int addUpdateSetId = 0xfb96ef41;
    static constexpr unsigned int removeUpdateSetQuestionId = 0xcde24248;
    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int editId = 0x0559d66d;
    static constexpr unsigned int removeId = 0x176e1fa1;
};
