/*
 * Drives one live main window on behalf of a test and reads the resulting files back with separate
 * programs. start() has to succeed first, because loading, lookup and selection all go through the
 * window pointer it sets. Paths returned by makeFolder() then go to load(), and the same strings
 * serve as keys for finding rows and cells and for the mutagen and ffmpeg readers, which look at
 * the files on disk rather than at the model.
 */
#include "tests/app/program_interop/ProgramSession.h"

#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/script/AppModel.h"
#include "app/shell/BrindletuneApp.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

namespace {

// Prints {path: {key: [values]}} of every tag field mutagen finds.
QString const dumpFields = QStringLiteral(R"(
import json, sys, mutagen
def text(value):
    if isinstance(value, (bytes, bytearray)):
        if getattr(value, 'dataformat', None) == 1: # an MP4 free-form text
            return [bytes(value).decode('utf-8')]
        return ['bytes:%d' % len(value)]
    data = getattr(value, 'data', None)
    if isinstance(data, (bytes, bytearray)):
        return ['bytes:%d' % len(data)]
    inner = getattr(value, 'text', None)
    if inner is not None and not isinstance(value, str):
        value = inner
    if isinstance(value, (list, tuple)):
        result = []
        for item in value:
            result.extend(text(item))
        return result
    return [str(value)]
def fields(path):
    f = mutagen.File(path)
    if f is None or f.tags is None:
        return {}
    result = {}
    for key, value in f.tags.items():
        result.setdefault(str(key).lower(), []).extend(text(value))
    return result
print(json.dumps({p: fields(p) for p in sys.argv[1:]}))
)");

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// ScriptedUserPrompt, and unique_ptr needs the complete type to delete it.
ProgramSession::ProgramSession() = default;

ProgramSession::~ProgramSession()
{
    _prompt.reset();
}

bool ProgramSession::start()
{
    if (!_home.isValid() || !_folders.isValid())
        return false;
    // Set before the calls below, so that a path they derive from HOME lands in the temporary
    // folder and not in the real home.
    qputenv("HOME", _home.path().toLocal8Bit());
    AppTestUtil::initProgram();
    ModelDataProvider::setUiLocale(QLocale(QLocale::English));
    // Otherwise closing the last window would make Qt quit the application in the middle of a
    // test.
    qApp->setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(BrindletuneApp::appName);
    if (!QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()))
        return false;
    _prompt.reset(new ScriptedUserPrompt);
    // As start-up does, before the window.
    TagEditorWidgetEventFilter::instance()->install();
    _window = AppMainWindow::instance();
    _window->show();
    _window->activateWindow();
    QApplication::setActiveWindow(_window);
    return QTest::qWaitForWindowActive(_window, 30000);
}

QStringList ProgramSession::makeFolder(QStringList const& arguments)
{
    // The counter rises before use, so the first call fills "folder1" and the second "folder2";
    // files of earlier calls stay untouched.
    QString const folder = _folders.filePath(QStringLiteral("folder%1").arg(++_folderCount));
    if (!AppTestUtil::makeAudioFolder(folder, arguments))
        return {};
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (!path.endsWith(QLatin1String(".json")))
            paths.append(path);
    }
    // QDirIterator promises no order, so sorting is what makes the result repeatable.
    paths.sort();
    return paths;
}

bool ProgramSession::load(QStringList const& paths)
{
    // Success is judged by the rows present afterwards, not by this call. An empty list therefore
    // counts as loaded.
    AudioFileHandler::addAudioFiles(paths, QString());
    for (QString const& path : paths) {
        if (!file(path))
            return false;
    }
    return true;
}

AudioFile const* ProgramSession::file(QString const& path) const
{
    // Compares the strings exactly, so a path must be spelled as the model holds it.
    for (AudioFile const* file : _window->appModel()->model()->rows()) {
        if (file->path() == path)
            return file;
    }
    return nullptr;
}

QModelIndex ProgramSession::cell(QString const& path, ModelDataType const& type) const
{
    IAudioFileModel* model = _window->appModel()->model();
    // An unloaded path makes file() return null, which matches no row and gives -1, hence the
    // invalid index.
    int const row = model->rows().indexOf(file(path));
    int const column = model->columns().indexOf(type);
    if (row < 0 || column < 0)
        return QModelIndex();
    return model->itemModel()->index(row, column);
}

void ProgramSession::select(QStringList const& paths, QList<ModelDataType> const& types)
{
    QItemSelection selection;
    for (QString const& path : paths) {
        for (ModelDataType const& type : types) {
            QModelIndex const index = cell(path, type);
            if (index.isValid())
                selection.select(index, index);
        }
    }
    QTableView* view = _window->services()->tableView();
    view->setFocus(Qt::OtherFocusReason);
    if (!selection.isEmpty())
        view->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    // Replaces the old selection; an empty one just clears it. Cells not shown were skipped above,
    // so three files with one shown field wait for a count of 3. If the wait times out, the test
    // is marked failed but only this method returns.
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The window takes the selection over through a queued call.
    QTRY_COMPARE(_window->services()->currentSelection().cellCount(), selection.indexes().size());
}

QString ProgramSession::cellText(QString const& path, ModelDataType const& type) const
{
    // An invalid index yields an empty string.
    return cell(path, type).data(Qt::DisplayRole).toString();
}

void ProgramSession::runCommand(QAction* action)
{
    AppTestUtil::fromEventLoop([action] { action->trigger(); });
}

QHash<QString, QMap<QString, QStringList>> ProgramSession::mutagenFields(QStringList const& paths)
{
    // Output that is not a JSON object gives an empty hash.
    QJsonObject const all = QJsonDocument::fromJson(TestSupport::pythonOutput(dumpFields, paths)).object();
    QHash<QString, QMap<QString, QStringList>> result;
    for (auto file = all.begin(); file != all.end(); ++file) {
        // operator[] creates the entry at once, so a file without tags is still present, with an
        // empty map.
        QMap<QString, QStringList>& fields = result[file.key()];
        QJsonObject const object = file.value().toObject();
        for (auto field = object.begin(); field != object.end(); ++field) {
            QStringList values;
            for (QJsonValue const& value : field.value().toArray())
                values.append(value.toString());
            fields.insert(field.key(), values);
        }
    }
    return result;
}

QByteArray ProgramSession::audioMd5(QString const& path)
{
    // Mapping only the audio streams leaves embedded cover pictures out of the checksum, and "-"
    // sends the result to standard output. Compare results only with each other, as the text is
    // returned just as ffmpeg prints it.
    return TestSupport::programOutput(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                       QStringLiteral("md5"), QStringLiteral("-")});
}
