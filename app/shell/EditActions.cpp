#include "app/shell/EditActions.h"

#include "app/model/IMainWindowServices.h"
#include "app/script/SearchHandler.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IconProvider.h"

namespace {

QAction* makeAction(char const* icon, unsigned int text, unsigned int whatsThis, QKeySequence const& shortcut)
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true),
                                    UiString(whatsThis).toString(true), shortcut);
}

} // namespace

EditActions::EditActions(QObject* parent)
    : ActionTree(UiString(0x0559d66d).toString(true), parent)
{
    setShowInToolBar(true);
    ActionTree* clipboard = addGroup(UiString(0x647e9aa3).toString(true), parent, true);
    clipboard->addAction(cutAction());
    clipboard->addAction(copyAction());
    clipboard->addAction(pasteAction());
    ActionTree* find = addGroup(UiString(0xa02daac9).toString(true), parent);
    find->addAction(findAction(), this, &EditActions::onFind);
    find->addAction(replaceAction(), this, &EditActions::onReplace);
    find->addAction(previousMatchAction(), this, &EditActions::onPreviousMatch);
    find->addAction(nextMatchAction(), this, &EditActions::onNextMatch);
}

EditActions::~EditActions() = default;

void EditActions::updateActions()
{
    ActionTree::updateActions();
    // The clipboard and find commands get their work with the edit commands; until then they stay
    // disabled rather than doing nothing.
    for (QAction* action : {cutAction(), copyAction(), pasteAction(), findAction(), replaceAction(), previousMatchAction(),
                            nextMatchAction()})
        action->setEnabled(false);
}

QAction* EditActions::cutAction()
{
    return Static::constant([] { return makeAction("cut", 0x49e68653, 0xf428c049, QKeySequence::Cut); });
}

QAction* EditActions::copyAction()
{
    return Static::constant([] { return makeAction("copy", 0x07c07c33, 0x8e4439ae, QKeySequence::Copy); });
}

QAction* EditActions::pasteAction()
{
    return Static::constant([] { return makeAction("paste", 0x4367151f, 0x10c935e9, QKeySequence::Paste); });
}

QAction* EditActions::findAction()
{
    return Static::constant([] { return makeAction("find", 0xbdbcf250, 0xe51cd146, QKeySequence::Find); });
}

QAction* EditActions::replaceAction()
{
    return Static::constant([] { return makeAction("replace", 0x03f5cb4e, 0x68aef640, QKeySequence::Replace); });
}

QAction* EditActions::previousMatchAction()
{
    return Static::constant([] { return makeAction("up", 0x7b947f45, 0x370ab101, QKeySequence::FindPrevious); });
}

QAction* EditActions::nextMatchAction()
{
    return Static::constant([] { return makeAction("down", 0x358b0581, 0x4a701cb5, QKeySequence::FindNext); });
}

void EditActions::onFind()
{
}

void EditActions::onReplace()
{
}

void EditActions::onPreviousMatch()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (SearchHandler* handler = services ? services->searchHandler() : nullptr)
        handler->findPreviousOrNext(false);
}

void EditActions::onNextMatch()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (SearchHandler* handler = services ? services->searchHandler() : nullptr)
        handler->findPreviousOrNext(true);
}
