// The automatic tagger over real files and the loopback web service: its progress window, the
// log of a failed run, and the table after a run, its changed cells selected and highlighted.

#include "tests/tools/gallery/Gallery.h"

#include "app/identification/AutoLookupApiCall.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/OperationQueue.h"
#include "app/server/ServerApiCall.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

GALLERY_SHOT(autoTagger)
{
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_GALLERY_SOURCE_TREE);
    LoopbackServer server;
    QTemporaryDir dir;
    if (!server.start().isEmpty()
        || !AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--seconds"), QStringLiteral("3")}))
        return;
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    Settings::setValue(BrindletuneApp::internetAccessSetting, true);
    Settings::setValue(AudioFileHandler::showAutoTaggerHintSetting, false);
    Settings::setValue(BrindletuneAppSettings::modifiedColorSetting, QStringLiteral("#c8ffc8"));
    bool const de = camera.language() == QLatin1String("de");
    Settings::setValue(BrindletuneApp::guiLocaleSetting, de ? QStringLiteral("de_DE") : QStringLiteral("en_US"));

    QStringList const paths = AppTestUtil::audioFilesBelow(dir.path());
    TestMainWindow window;
    window.tableModel()->readHighlightColors();
    window.window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    AudioFileHandler::addAudioFiles(paths, QString());
    window.window()->show();

    auto const lookUp = [&server](QByteArray const& behaviour) {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, QJsonDocument::fromJson(behaviour).object());
    };

    // The progress window while the service takes its time.
    lookUp(R"({"mode": "lookup", "delay": 2500})");
    bool shot = false;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<ProgressDialog*>(widget); dialog && dialog->isVisible() && !shot) {
                shot = true;
                camera.shoot(dialog, QStringLiteral("progress"));
            }
        }
    });
    watcher.start();
    camera.execHandler = [](QDialog*) { return int(QDialog::Accepted); };
    window.selectAll();
    AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
    watcher.stop();
    window.operationQueue()->undo();

    // A rejected lookup: the run fails and shows its log, with the details open.
    lookUp(R"({"document": "status-rejected.xml"})");
    camera.shootLogBoxesWithDetails(QStringLiteral("failure"));
    window.selectAll();
    AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });

    // The table after a run in which the service took what the identification found: the new
    // values selected and highlighted.
    lookUp(R"({"mode": "lookup"})");
    camera.execHandler = [](QDialog*) { return int(QDialog::Accepted); };
    window.selectAll();
    AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
    camera.shoot(window.window(), QStringLiteral("result"));

    // No address of the service set (the built-in placeholder): the command says so, and where.
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    camera.execHandler = [&camera](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("noaddress"));
        return int(QDialog::Accepted);
    };
    window.selectAll();
    AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
    server.stop();
}
