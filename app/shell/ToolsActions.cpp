#include "app/shell/ToolsActions.h"

#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IconProvider.h"

ToolsActions::ToolsActions(QObject* parent)
    : ActionTree(UiString(0x73e899df).toString(true), parent)
{
    setShowInToolBar(true);
    ActionTree* tagging = addGroup(UiString(0x7b159068).toString(true), parent, true);
    tagging->addAction(autoTaggerAction());
    ActionTree* text = addGroup(UiString(0x3e6f23cb).toString(true), parent);
    text->addAction(insertSequenceAction());
}

ToolsActions::~ToolsActions() = default;

void ToolsActions::updateActions()
{
    ActionTree::updateActions();
    // The automatic tagger and the text processing dialog are not part of the program yet.
    autoTaggerAction()->setEnabled(false);
    insertSequenceAction()->setEnabled(false);
}

QAction* ToolsActions::autoTaggerAction()
{
    return Static::constant([] {
        return ActionUtil::createAction(IconProvider::icon("autoTag"), UiString(0xcf939b97).toString(true),
                                        UiString(0x724f6ddf).toString(true));
    });
}

QAction* ToolsActions::insertSequenceAction()
{
    return Static::constant([] {
        return ActionUtil::createAction(IconProvider::icon("addSequence"), UiString(0xcf5e0f03).toString(true),
                                        UiString(0x4c320b82).toString(true));
    });
}
