#include "app/shell/AppMainWindowDocks.h"

#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/shell/DisplayFilterDockWidget.h"
#include "app/shell/FindReplaceDockWidget.h"
#include "app/shell/LogDockWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>

AppMainWindowDocks::AppMainWindowDocks(QMainWindow* window)
    : QObject(window)
    , _window(window)
{
}

void AppMainWindowDocks::create(OperationQueue* queue, AudioFileModelData* modelData, SearchHandler* searchHandler,
                                BufferedLogger* programLogger)
{
    QDockWidget::DockWidgetFeatures const features = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable;

    auto* tagEditor = new MultiTagEditorDockWidget(queue, _window);
    tagEditor->setObjectName(QStringLiteral("MultiTagEditorDockWidget"));
    tagEditor->setWindowTitle(UiString(tagEditorId).toString(true));
    tagEditor->setIcon(IconProvider::icon("editTag"));
    tagEditor->setFeatures(features);
    tagEditor->setMinimumSize(100, 38);
    _window->addDockWidget(Qt::LeftDockWidgetArea, tagEditor);
    _tagEditorDock = tagEditor;

    auto* browser = new DisplayFilterDockWidget(_window);
    browser->setObjectName(QStringLiteral("DisplayFilterDockWidget"));
    browser->setWindowTitle(UiString(fileBrowserId).toString(true));
    browser->setIcon(IconProvider::icon("folder"));
    browser->setFeatures(features);
    browser->setMinimumSize(200, 50);
    _window->addDockWidget(Qt::LeftDockWidgetArea, browser);
    browser->addSource(modelData);
    browser->updateTree();
    browser->setPath({AudioFileModelData::pathPrefix});
    _displayFilterDock = browser;
    _window->tabifyDockWidget(tagEditor, browser);
    tagEditor->raise();

    auto* artwork = new TagEditorDockWidget(queue, _window);
    artwork->setObjectName(QStringLiteral("TagEditorDockWidget"));
    artwork->setWindowTitle(toUiString(TagItemType::Artwork).toString(true));
    artwork->setIcon(IconProvider::icon("image"));
    artwork->setFeatures(features);
    artwork->setMinimumSize(100, 38);
    artwork->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _window->addDockWidget(Qt::LeftDockWidgetArea, artwork);
    // Empty while no album cover editor is registered.
    TagEditorWidget::AbstractFactory const* artworkFactory = TagEditorWidget::findFactory(TagItemType::Artwork);
    if (artworkFactory) {
        artwork->setEditor(TagEditorWidget::create(
            TagItemType::Artwork, artworkFactory->supportsDock ? TagEditorType::Dock : TagEditorType::FirstValue,
            artwork));
    }
    _artworkDock = artwork;
    artwork->installEventFilter(this);

    // The search results set their own title, icon, features and name.
    auto* findReplace = new FindReplaceDockWidget(searchHandler, _window);
    _window->addDockWidget(Qt::BottomDockWidgetArea, findReplace);
    _findReplaceDock = findReplace;

    auto* log = new LogDockWidget(programLogger, _window);
    log->setObjectName(QStringLiteral("LogDockWidget"));
    log->setWindowTitle(UiString(programLogId).toString(true));
    log->setIcon(IconProvider::icon("list"));
    log->setFeatures(features);
    _window->addDockWidget(Qt::BottomDockWidgetArea, log);
    _logDock = log;
    _window->tabifyDockWidget(findReplace, log);
    findReplace->raise();
    findReplace->installEventFilter(this);
    log->installEventFilter(this);
}

ActionTree* AppMainWindowDocks::artworkEditorCommands() const
{
    auto* artwork = static_cast<TagEditorDockWidget*>(_artworkDock);
    auto* editor = artwork ? qobject_cast<ArtworkTagEditorWidget*>(artwork->editor()) : nullptr;
    return editor ? editor->commands()->actionTree() : nullptr;
}

void AppMainWindowDocks::setSelection(AudioFileSelection const& selection)
{
    // Both docks load their editors from the files' current tags, also after every update, once
    // per turn of the event loop and only while they are shown.
    if (_tagEditorDock)
        static_cast<MultiTagEditorDockWidget*>(_tagEditorDock)->setSelection(selection);
    if (_artworkDock)
        static_cast<TagEditorDockWidget*>(_artworkDock)->setSelection(selection);
}

void AppMainWindowDocks::noteOperation(Operation* operation)
{
    if (_tagEditorDock)
        static_cast<MultiTagEditorDockWidget*>(_tagEditorDock)->noteOperation(operation);
    if (_artworkDock)
        static_cast<TagEditorDockWidget*>(_artworkDock)->noteOperation(operation);
}

void AppMainWindowDocks::arrangeForFirstStart()
{
    if (_findReplaceDock)
        _findReplaceDock->setVisible(false);
    if (_logDock)
        _logDock->setVisible(false);
    _fitDocksOnShow = true;
    _window->installEventFilter(this);
}

void AppMainWindowDocks::fitDocksOnFirstStart()
{
    QList<QDockWidget*> left;
    for (QDockWidget* dock : {_tagEditorDock, _displayFilterDock, _artworkDock}) {
        if (dock && !dock->isFloating() && _window->dockWidgetArea(dock) == Qt::LeftDockWidgetArea)
            left.append(dock);
    }
    if (left.isEmpty())
        return;
    // A dock's own minimum still holds.
    int const leftWidth = int(_window->width() * 0.3);
    QList<int> widths;
    for (int i = 0; i < left.size(); ++i)
        widths.append(leftWidth);
    _window->resizeDocks(left, widths, Qt::Horizontal);
    if (_tagEditorDock && _artworkDock && left.contains(_artworkDock) && _artworkDock->isVisible()) {
        // The cover dock gets the height its content needs (its least height follows what it
        // shows), the tag editor the rest: its shown page without scrolling where the screen
        // leaves room, and any height beyond.
        int const total = _tagEditorDock->height() + _artworkDock->height();
        int const covers = qMax(_artworkDock->minimumSizeHint().height(), _artworkDock->sizeHint().height());
        int const tagEditor = qMax(0, total - covers);
        _window->resizeDocks({_tagEditorDock, _artworkDock}, {tagEditor, total - tagEditor}, Qt::Vertical);
    }
}

void AppMainWindowDocks::fitOpenedBottomDock(QDockWidget* dock)
{
    QWidget const* table = _window->centralWidget();
    if (!dock || dock->isFloating() || _window->dockWidgetArea(dock) != Qt::BottomDockWidgetArea || !table)
        return;
    // The table and the dock share the height; the dock keeps at most a third of the table's.
    int const shared = table->height() + dock->height();
    int const most = shared / 4;
    if (dock->height() > most)
        _window->resizeDocks({dock}, {most}, Qt::Vertical);
}

void AppMainWindowDocks::fitGrownDock(QDockWidget* dock)
{
    if (!dock || dock->isFloating() || !dock->isVisible())
        return;
    // The dock layout keeps the height it gave the dock: a dock whose content came to need more
    // (the cover editor showing a cover where its task list was) would reach below the window.
    // Told the height the dock now needs, the layout takes it from its neighbours.
    int const least = dock->minimumSizeHint().height();
    if (least <= _coverDockLeastHeight) {
        _coverDockLeastHeight = least;
        return;
    }
    _coverDockLeastHeight = least;
    _window->resizeDocks({dock}, {qMax(least, dock->height())}, Qt::Vertical);
}

bool AppMainWindowDocks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == _window && _fitDocksOnShow) {
        _fitDocksOnShow = false;
        _window->removeEventFilter(this);
        // Once the layout has placed the docks at the window's size.
        QTimer::singleShot(0, this, &AppMainWindowDocks::fitDocksOnFirstStart);
    }
    if (event->type() == QEvent::LayoutRequest && watched == _artworkDock) {
        QPointer<QDockWidget> dock = _artworkDock;
        // Once the dock has taken its content's new hints.
        QTimer::singleShot(0, this, [this, dock] { fitGrownDock(dock); });
    }
    if (event->type() == QEvent::ShowToParent && (watched == _logDock || watched == _findReplaceDock)) {
        QPointer<QDockWidget> dock = static_cast<QDockWidget*>(watched);
        // Once the layout has made room for it.
        QTimer::singleShot(0, this, [this, dock] { fitOpenedBottomDock(dock); });
    }
    return QObject::eventFilter(watched, event);
}
