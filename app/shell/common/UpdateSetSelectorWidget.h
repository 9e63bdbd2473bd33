#pragma once

#include "app/model/UpdateSet.h"
#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeTreeView.h"

#include <QtWidgets/QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedLayout;

// The choice of the tags an update may change: one of the update sets of the settings (the
// built-in "update all tags" or one of the user's named sets), or data types ticked by hand, each
// with an update type when the tree shows them. A link opens the dialog that edits the named sets.
// The owner gives the tree its data types.
class UpdateSetSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    // With showModeButtons false only the predefined sets are offered.
    UpdateSetSelectorWidget(bool showModeButtons, ModelDataTypeTreeViewFlags treeFlags,
                            DataTypeModelFlags modelFlags, QWidget* parent = nullptr);

    // The chosen set: a set of the settings by its id, an inline set (id -1) ticked by hand, or
    // an empty inline set when no predefined set is current.
    UpdateSet selectedUpdateSet() const;
    // Shows the set: a set with an id as the current list row (the built-in set when the id is
    // unknown), an inline one in the tree. Emits selectionChanged() once.
    void setSelectedUpdateSet(UpdateSet const& set);
    // Fills the list again from the update sets of the settings, keeping the current set.
    void refreshUpdateSets();

    QStackedLayout* stack = nullptr;
    QRadioButton* predefinedButton = nullptr;
    QRadioButton* manualButton = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* configureLabel = nullptr;
    ModelDataTypeTreeView* treeView = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* unselectAllButton = nullptr;

signals:
    void selectionChanged();

public slots:
    void onRadioButtonClicked();
    void onConfigureLinkClicked();
    void onSelectAllButtonClicked();
    void onUnselectAllButtonClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int rowOfId(int id) const;

    static constexpr unsigned int usePredefinedUpdateSetId = 0xa5a2c6f7;
    static constexpr unsigned int defineTagsManuallyId = 0xcde58dd5;
    static constexpr unsigned int configureUpdateSetsId = 0xf77df98b;
    static constexpr unsigned int selectAllId = 0xb0461f71;
    static constexpr unsigned int unselectAllId = 0xc759fc96;
};
