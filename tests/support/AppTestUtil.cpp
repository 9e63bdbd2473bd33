/*
 * Gives tests of the application a known starting state, ready-made audio files and ways to run
 * and observe program code. initProgram() and useTemporaryHome() change state of the whole
 * process, and do so once however often they are called. The file builders start from short text
 * descriptions, and insertAudioFiles() passes their result to a window's model. Saving goes
 * through fromEventLoop(), which blocks until the work is done, so callers can check the outcome
 * on the next line.
 */
#include "tests/support/AppTestUtil.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

void AppTestUtil::initProgram()
{
    // The initialiser of a function-local static runs on the first call only, so later calls
    // neither reload the settings nor reset the default locale.
    static bool const done = [] {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneAppSettings::defaultsFile);
        // From here a default-constructed QLocale is German, while the texts above were requested
        // with an explicit English locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // As the program does at start-up.
        if (!IconProvider::_iconRootPaths.contains(QStringLiteral(":/icons")))
            IconProvider::_iconRootPaths.append(QStringLiteral(":/icons"));
        return true;
    }();
    Q_UNUSED(done)
}

AudioFile* AppTestUtil::taggedFile(QString const& path, QString const& description, QObject* owner)
{
    auto* file = new AudioFile(path, owner);
    // A lone "-" gives a file on which no tag was set, unlike an empty description, which sets a
    // tag without values.
    if (description == QLatin1String("-"))
        return file;
    // Trailing fields may be omitted, since value() gives an empty text past the end. "A|B||1|T"
    // sets album A, album artist B, the compilation flag and title T, and leaves the artist out;
    // "A" sets the album alone.
    QStringList const fields = description.split(QLatin1Char('|'));
    auto* tag = new AudioTag();
    // The order must match the first three fields of the description, because the index serves
    // both.
    TagItemType const types[] = {TagItemType::Album, TagItemType::AlbumArtist, TagItemType::Artist};
    for (int i = 0; i < 3; ++i) {
        if (!fields.value(i).isEmpty())
            tag->setTagValue(types[i], fields.value(i), 0);
    }
    // Three cases: "1" stores true, other text such as "0" stores an explicit false, and an empty
    // field stores nothing.
    if (!fields.value(3).isEmpty())
        tag->setTagValue(TagItemType::PartOfCompilation, fields.value(3) == QLatin1String("1"), 0);
    if (!fields.value(4).isEmpty())
        tag->setTagValue(TagItemType::Title, fields.value(4), 0);
    file->setTag(tag, AudioTagType::All);
    return file;
}

QList<AudioFile*> AppTestUtil::taggedFiles(QStringList const& descriptions, QObject* owner)
{
    QList<AudioFile*> files;
    // The size is read before the append, so the paths count from 0: two descriptions give
    // /nonexistent/0.mp3 and /nonexistent/1.mp3.
    for (QString const& description : descriptions)
        files.append(taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(files.size()), description, owner));
    return files;
}

QStringList AppTestUtil::repeated(int n, QString const& text)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(text);
    return list;
}

QList<AudioFile const*> AppTestUtil::constFiles(QList<AudioFile*> const& files)
{
    return QList<AudioFile const*>(files.constBegin(), files.constEnd());
}

void AppTestUtil::insertAudioFiles(IMainWindowServices* window, QList<AudioFile*> const& files)
{
    auto* insert = new ModelInsertOperation(AudioFileSelection(window->fileModel()));
    insert->setAudioFiles(files);
    window->operationQueue()->apply(insert);
}

bool AppTestUtil::makeAudioFolder(QString const& folder, QStringList const& arguments)
{
    QString script = TestSupport::sourcePath(QStringLiteral("tests/tools/make-audio-folder"));
    // Falls back to the source tree fixed at compile time when the script is not found under the
    // first path.
    if (!QFileInfo::exists(script))
        script = QString::fromUtf8(BRINDLETUNE_SOURCE_TREE) + QStringLiteral("/tests/tools/make-audio-folder");
    TestSupport::ProgramRun const run
        = TestSupport::runProgram(QStringLiteral("/usr/bin/python3"), QStringList{script, folder} + arguments);
    if (!run.succeeded())
        qWarning("make-audio-folder failed (%d): %s", run.exitCode, run.err.constData());
    return run.succeeded();
}

void AppTestUtil::fromEventLoop(std::function<void()> const& function)
{
    QEventLoop loop;
    // The timer only fires once exec() below is running, so quit() always has a loop to end.
    // Capturing by reference is fine because this function does not return before the loop does.
    QTimer::singleShot(0, &loop, [&] {
        function();
        loop.quit();
    });
    loop.exec();
}

bool AppTestUtil::saveFromEventLoop(QList<AudioFile const*> const& files, bool successDialog)
{
    bool result = false;
    fromEventLoop([&] { result = AudioFileHandler::saveAudioFiles(files, successDialog); });
    return result;
}

QString AppTestUtil::useTemporaryHome()
{
    // Static, so that the folder outlasts the call; its destructor removes it when the process
    // exits normally.
    static QTemporaryDir home;
    static bool const set = [] {
        qputenv("HOME", home.path().toLocal8Bit());
        return true;
    }();
    Q_UNUSED(set);
    QString const config = BrindletuneAppSettings::configFile();
    // mkpath() creates missing parents and also succeeds when the folder exists, so repeated calls
    // do no harm.
    QDir().mkpath(QFileInfo(config).path());
    return config;
}

int AppTestUtil::loggedCount(BufferedLogger const& logger, unsigned int id)
{
    int count = 0;
    for (LogEvent const& event : logger.events())
        count += event.id() == id ? 1 : 0;
    return count;
}

QStringList AppTestUtil::audioFilesBelow(QString const& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (AudioFile::isSupportedFilePath(path))
            paths.append(path);
    }
    // QDirIterator promises no particular order; sorting lets tests compare the list directly.
    paths.sort();
    return paths;
}

QStringList AppTestUtil::loggedFirstArguments(BufferedLogger const& logger, unsigned int id)
{
    QStringList result;
    for (LogEvent const& event : logger.events()) {
        // Equal arguments are kept, so the list is as long as loggedCount() for the same id.
        if (event.id() == id)
            result.append(event.arguments().value(0).toString());
    }
    result.sort();
    return result;
}
