// Speed of the edit and tools commands over 10,000 in-memory files in the model objects the main
// window owns (over an offscreen table): copying, pasting a column into another and its undo,
// capitalising three columns in one step, and judging a large clipboard of another program.
// Prints one "name<TAB>milliseconds" line per figure, the median of five runs.
//
//   bench_editcommands [FILES]
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/CapitalizationStyle.h"
#include "app/shell/EditActions.h"
#include "app/shell/ToolsActions.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The median of five runs of the step; prepare runs before each, untimed.
double medianMs(std::function<void()> const& prepare, std::function<void()> const& step)
{
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(2);
}

void figure(char const* name, double ms)
{
    std::printf("%s\t%.1f\tms\n", name, ms);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTestUtil::initProgram();
    int const count = argc > 1 ? std::atoi(argv[1]) : 10000;

    TestMainWindow window;
    ScriptedUserPrompt prompt;
    EditActions edit(window.window());
    ToolsActions tools(window.window());
    QStringList specs;
    for (int i = 0; i < count; ++i)
        specs.append(QStringLiteral("the album of song %1|some album artist|an artist of the north||a walk in the park %1").arg(i));
    auto* insert = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
    insert->setAudioFiles(AppTestUtil::taggedFiles(specs, nullptr));
    window.operationQueue()->apply(insert);
    window.operationQueue()->clear();

    QTableView* view = window.tableView();
    QAbstractItemModel* model = view->model();
    auto selectColumns = [&](int left, int right) {
        view->selectionModel()->select(QItemSelection(model->index(0, left), model->index(count - 1, right)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    OperationQueue* queue = window.operationQueue();

    figure("copy 14 columns", medianMs([&] { selectColumns(0, model->columnCount() - 1); },
                                       [] { EditActions::copySelection_E(); }));

    // The title column into the album column, applied; then its undo (redo before each undo run).
    figure("paste title into album", medianMs(
                                         [&] {
                                             queue->clear();
                                             selectColumns(1, 1);
                                             EditActions::copySelection_E();
                                             selectColumns(4, 4);
                                         },
                                         [] { EditActions::pasteSelection_E(); }));
    figure("undo paste", medianMs(
                             [&] {
                                 if (queue->undoStack().isEmpty())
                                     queue->redo();
                             },
                             [&] { queue->undo(); }));

    // Upper and lower case in turn, so that every run changes every cell.
    int run = 0;
    figure("capitalize 3 columns", medianMs([&] { queue->clear(); selectColumns(1, 3); },
                                            [&] {
                                                QObject temporary;
                                                CapitalizationStyle const style = ++run % 2 ? AllUpperCase : AllLowerCase;
                                                queue->apply(ToolsActions::capitalizeOperation(window.currentSelection(),
                                                                                               style, &temporary));
                                            }));

    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines.append(QStringLiteral("title %1\tartist %1").arg(i));
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    figure("judge 100,000-line clipboard", medianMs([] {}, [] { EditActions::determineIsClipboardAcceptable(); }));
    return EditActions::isClipboardAcceptable() ? 0 : 1;
}
