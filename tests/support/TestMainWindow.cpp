/*
 * Puts a real table view over the test services' proxy model inside a main window, and settles
 * which of the two bases answers a service that both could handle. TestMainWindowServices is built
 * first, so its proxy and selection model exist when the table is attached to them. Progress, log,
 * question, information and hint calls are passed to DesktopMainWindowServices, so nothing is
 * recorded in the request list of the other base.
 */
#include "tests/support/TestMainWindow.h"

#include "app/model/AudioFileProxyModel.h"
#include "facetkit/dialogs/ProgressDialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

struct TestMainWindow::Widgets
{
    QMainWindow window;
    QTableView* view = nullptr;
};

TestMainWindow::TestMainWindow(QList<ModelDataType> const& columns)
    : TestMainWindowServices(columns)
    , _widgets(new Widgets)
{
    Widgets& w = *_widgets;
    w.window.setWindowTitle(dialogTitle());
    w.view = new QTableView(&w.window);
    w.view->setModel(proxyModel());
    // Must follow setModel(), which gives the view a new selection model of its own. The qualified
    // call fetches the shared object straight from the base, because the override in this class
    // goes to DesktopMainWindowServices.
    w.view->setSelectionModel(TestMainWindowServices::tableSelectionModel());
    w.view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    w.view->setSortingEnabled(true);
    w.window.setCentralWidget(w.view);
    w.window.resize(1000, 600);
}

// The window and its table go before the model objects of the base.
TestMainWindow::~TestMainWindow() = default;

QWidget* TestMainWindow::dialogParent()
{
    return &_widgets->window;
}

QTableView* TestMainWindow::tableView()
{
    return _widgets->view;
}

QItemSelectionModel* TestMainWindow::tableSelectionModel()
{
    return DesktopMainWindowServices::tableSelectionModel();
}

bool TestMainWindow::runProgressThread(ProgressThread* thread, bool showProgressBar)
{
    return DesktopMainWindowServices::runProgressThread(thread, showProgressBar);
}

bool TestMainWindow::runProgressThreads(QList<ProgressThread*> const& threads, QString const& text)
{
    return DesktopMainWindowServices::runProgressThreads(threads, text);
}

void TestMainWindow::showLogMessages(BufferedLogger const& logger)
{
    DesktopMainWindowServices::showLogMessages(logger);
}

bool TestMainWindow::askYesNo(QString const& question, bool yesByDefault)
{
    return DesktopMainWindowServices::askYesNo(question, yesByDefault);
}

void TestMainWindow::showInformation(QString const& text)
{
    DesktopMainWindowServices::showInformation(text);
}

bool TestMainWindow::showHint(QString const& richText)
{
    return DesktopMainWindowServices::showHint(richText);
}

QMainWindow* TestMainWindow::window() const
{
    return &_widgets->window;
}

void TestMainWindow::selectAll()
{
    _widgets->view->selectAll();
}

void TestMainWindow::cancelNextProgress()
{
    // The zero interval makes the timer fire on each pass of the event loop, so it polls until a
    // ProgressDialog exists below the window. It then stops for good, and as a child of the window
    // it cannot outlive it.
    auto* timer = new QTimer(&_widgets->window);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        if (auto* dialog = _widgets->window.findChild<ProgressDialog*>()) {
            dialog->reject();
            // Deferred, since the timer is still delivering its own timeout here.
            timer->deleteLater();
        }
    });
    timer->start();
}
